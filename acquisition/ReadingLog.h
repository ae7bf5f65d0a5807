#pragma once
// The reading log: the column layouts of the two measuring modes, and how
// readings are stamped, added and kept in view.

#include <cstdint>

class Clock;
class LogGrid;
struct Reading;
struct WindowState;

class ReadingLog {
public:
    ReadingLog(WindowState& state, LogGrid& grid, const Clock& clock);

    // Headings and column widths of the mode in measureMode.
    void layOut();
    // A new run: every text cleared, TopRow 1, the layout of the new mode.
    void reset();
    // Row sampleNo gets the reading, stamped with one reading of the clock
    // (its Date and Time cells show that local time) and with its instant on
    // the run's time line, which never runs back: after the system clock steps
    // back, the time line goes on from the row before at the clock's pace (a
    // step forward is taken as time that went by). The reading as logged.
    Reading writeRow(const Reading& decoded);
    // sampleNo + 1; from the tenth reading on the grid grows by a row and
    // scrolls so the newest rows stay in view.
    void advance();

private:
    WindowState& state_;
    LogGrid& grid_;
    const Clock& clock_;
    std::int64_t timeLineAhead_ = 0;  // seconds the run's time line runs ahead of the clock
};
