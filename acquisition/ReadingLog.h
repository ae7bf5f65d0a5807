#pragma once
// The reading log: the column layouts of the two measuring modes, the text of
// every cell of a logged row, and how rows are added and kept in view.

#include <QDateTime>
#include <QString>

#include <cstdint>

class Clock;
class LogGrid;
struct WindowState;

namespace logtext {
// "7.00 pH", "4.1 pH", "-150 mV".
QString measureText(const WindowState& state);
// "25.0°C(ATC)", "77.0°F(MTC)".
QString tempText(const WindowState& state);
QString dateText(const QDateTime& at);  // "mm-dd"
QString timeText(const QDateTime& at);  // "hh:mm:ss"
}  // namespace logtext

class ReadingLog {
public:
    ReadingLog(WindowState& state, LogGrid& grid, const Clock& clock);

    // Headings and column widths of the mode in measureMode.
    void layOut();
    // A new run: every text cleared, TopRow 1, the layout of the new mode.
    void reset();
    // Row sampleNo: SN, date, time and the Measure cell; in pH mode the Temp
    // cell; then the row's record for the chart. The Date and Time cells show
    // the local clock; the record's instant is on the run's time line, which
    // never runs back: after the system clock steps back, the time line goes on
    // from the row before at the clock's pace (a step forward is taken as time
    // that went by).
    void writeRow();
    // sampleNo + 1; from the tenth reading on the grid grows by a row and
    // scrolls so the newest rows stay in view.
    void advance();

private:
    WindowState& state_;
    LogGrid& grid_;
    const Clock& clock_;
    std::int64_t timeLineAhead_ = 0;  // seconds the run's time line runs ahead of the clock
};
