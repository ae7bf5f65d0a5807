#pragma once
// A chart on a given surface, following a logger started up with a fake clock
// and no meter (every COMn leads nowhere); readings are logged as a sampling
// moment logs them, without a port. ChartRunTest checks it against the real
// window.

#include "acquisition/Logger.h"
#include "chart/ChartMapping.h"
#include "chart/TrendChart.h"
#include "meter/Reading.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"

class ChartRun {
public:
    ChartRun(ChartSurface& surface, const QDateTime& start);

    // The reading as a sampling moment logs it (a change of mode begins a new run first).
    void logPh(int hundredths, int tenthsCelsius, Compensation compensation = Compensation::Automatic,
               TempUnit unit = TempUnit::Celsius);
    void logMv(int mv);
    void logReading(const Reading& reading);
    // A tick's span check, the clock moved on first.
    void tickAt(const QDateTime& at);

    // X of a time counted from the chart's start.
    static double x(double secondsFromStart, std::int32_t timeScale)
    {
        return chartmap::timeX(secondsFromStart, 0, timeScale);
    }

    ComDevices devices;
    FakeClock clock;
    RecordingDialogs dialogs;
    Logger logger{clock, dialogs};
    WindowState& state = logger.state();
    LogGrid& grid = logger.grid();
    TrendChart chart;
};
