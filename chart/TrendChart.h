#pragma once
// The trend chart: the reading in red and, in pH mode, the temperature in blue
// against a time axis that starts at the run's start and doubles its span
// whenever the clock passes its right end. It keeps no points of its own:
// every point is read back from the log's cells. Its state is startSeconds and
// timeScale in the window state, and the day the run began.

#include "acquisition/ChartHooks.h"
#include "chart/ChartScale.h"
#include "chart/ClockConversions.h"
#include "chart/RunDays.h"

#include <QDate>
#include <QPointF>

#include <cstdint>

class Clock;
class ChartSurface;
class LogGrid;
struct WindowState;

class TrendChart final : public ChartHooks {
public:
    TrendChart(WindowState& state, const LogGrid& grid, const Clock& clock, ChartSurface& surface);

    // The window's clock conversions and axis labels (see ClockConversions, ChartScale).
    void Time_Long() { conversions_.Time_Long(); }
    void Long_Time() { conversions_.Long_Time(); }
    void Draw_Scale() { scale_.Draw_Scale(); }
    void Show_Temp_Axis() { scale_.Show_Temp_Axis(); }

    // The calendar day on which startSeconds counts its seconds; start-up sets
    // it with the load time, Reset_Chart with the time of the reset.
    void setStartDay(const QDate& day);
    const QDate& startDay() const { return startDay_; }

    // Every tick: once the run has outgrown the span, doubles timeScale,
    // relabels and replots (at most one doubling per tick).
    void Check_Span() override;
    // Clears the surface and draws the whole run again from the log.
    void Replot_Log();
    // Row sampleNo has been written: draws what it adds (the lead-in with the
    // second row, then a segment per trace).
    void Plot_Reading() override;
    // A new run: start one interval before now, timeScale 1, empty surface,
    // new labels, temperature axis shown in pH mode only.
    void Reset_Chart() override;

private:
    struct RowPoint {
        QPointF reading;
        QPointF temperature;
    };
    // Reads the row's Date, Time, Measure and (pH mode) Temp cells.
    RowPoint rowPoint(std::int64_t row);
    // Seconds from the start day's midnight to the row's time.
    double rowSeconds(std::int64_t row);
    bool inPhMode() const;

    WindowState& state_;
    const LogGrid& grid_;
    const Clock& clock_;
    ChartSurface& surface_;
    ClockConversions conversions_;
    ChartScale scale_;
    QDate startDay_;
    // The last Date cell read and its day count: a run's rows share few dates.
    rundays::MonthDay lastDate_;
    std::int64_t lastDays_ = 0;
};
