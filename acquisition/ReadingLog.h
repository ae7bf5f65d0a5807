#pragma once
// The reading log: the column layouts of the two measuring modes, and how
// readings are stamped, added and kept in view. It alone moves sampleNo.

#include <cstdint>

class LogGrid;
class QDateTime;
struct Reading;
struct WindowState;

class ReadingLog {
public:
    ReadingLog(WindowState& state, LogGrid& grid);

    // Start-up: sampleNo 1 and the layout of the mode in measureMode.
    void start();
    // Headings and column widths of the mode in measureMode.
    void layOut();
    // A new run: sampleNo 1, every text cleared, TopRow 1, the layout of the new mode.
    void reset();
    // Row sampleNo gets the reading the window state's decoded fields hold,
    // stamped with the moment `at` (its Date and Time cells show that local
    // time) and with its instant on the run's time line, which never runs back:
    // after the system clock steps back, the time line goes on from the row
    // before at the clock's pace (a step forward is taken as time that went
    // by). The reading as logged.
    Reading writeRow(const QDateTime& at);
    // sampleNo + 1; from the tenth reading on the grid grows by a row and
    // scrolls so the newest rows stay in view.
    void advance();

private:
    WindowState& state_;
    LogGrid& grid_;
    std::int64_t timeLineAhead_ = 0;  // seconds the run's time line runs ahead of the clock
};
