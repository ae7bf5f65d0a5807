#pragma once
// A chart with its log and a fake clock, set up as start-up leaves them, on a
// given surface; readings are logged and plotted as the tick does it. ChartRunTest
// checks it against the real window, so it cannot drift from the program.

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/WindowState.h"
#include "chart/ChartMapping.h"
#include "chart/TrendChart.h"
#include "meter/Frame.h"
#include "support/FakeClock.h"

class ChartRun {
public:
    ChartRun(ChartSurface& surface, const QDateTime& start);

    // Start-up's chart steps: the clock's time is the chart's origin.
    void load();
    // The reading's row as the tick writes it (a change of mode resets the run first), then plotted.
    void logPh(int hundredths, int tenthsCelsius, Compensation compensation = Compensation::Automatic,
               TempUnit unit = TempUnit::Celsius);
    void logMv(int mv);
    // Any decoded reading, logged as the tick logs it.
    void logReading(const Reading& reading);
    // A tick's span check, the clock moved on first.
    void tickAt(const QDateTime& at);

    // X of a time counted from the chart's start.
    static double x(double secondsFromStart, std::int32_t timeScale)
    {
        return chartmap::timeX(secondsFromStart, 0, timeScale);
    }

    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log{state, grid, clock};
    TrendChart chart;

private:
    void logRow();
};
