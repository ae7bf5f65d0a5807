#pragma once
// A run of readings written by the real reading log into a real grid, as the
// acquisition tick writes them, for the export to copy. LoggedRunTest checks it
// against the real window, so it cannot drift from the program.

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/WindowState.h"
#include "meter/MeasureMode.h"
#include "support/FakeClock.h"

#include <functional>

class LoggedRun {
public:
    // The log laid out for the mode; sampleNo starts at 1.
    explicit LoggedRun(MeasureMode mode);

    // One reading: the decoded fields as `set` leaves them, written to row
    // sampleNo, then sampleNo advances. The clock moves on five seconds.
    void logReading(const std::function<void(WindowState&)>& set);
    // n readings whose values all differ, so a misplaced cell shows.
    void logReadings(int n);

    WindowState state;
    LogGrid grid;
    FakeClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 5, 0))};
    ReadingLog log{state, grid};
};
