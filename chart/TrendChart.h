#pragma once
// The trend chart: the reading in red and, in pH mode, the temperature in blue
// against a time axis that starts at the run's start and doubles its span
// whenever the clock passes its right end. It keeps no points of its own:
// every point comes from the log's readings. Its time is the rows' absolute
// instants, so midnights, daylight-saving changes and clock steps keep the
// trace continuous and in order. Its state is startSeconds and timeScale in
// the window state, and the instant at the left edge.

#include "acquisition/RunObserver.h"
#include "chart/ChartScale.h"
#include "meter/MeasureMode.h"

#include <QDateTime>
#include <QPointF>

#include <cstdint>

class Clock;
class ChartSurface;
class LogGrid;
struct Reading;
struct WindowState;

class TrendChart final : public RunObserver {
public:
    TrendChart(WindowState& state, const LogGrid& grid, const Clock& clock, ChartSurface& surface);

    // The window's axis labels (see ChartScale).
    void Draw_Scale(const QString& startText) { scale_.Draw_Scale(startText); }
    void Show_Temp_Axis() { scale_.Show_Temp_Axis(); }

    // The instant at the chart's left edge (startSeconds is its second of the
    // day); start-up sets it to the load time, Reset_Chart sets it itself.
    void setRunStart(const QDateTime& start);
    const QDateTime& runStart() const { return start_; }

    // Every tick: once the run has outgrown the span, doubles timeScale,
    // relabels and replots (at most one doubling per tick).
    void Check_Span();
    // Clears the surface and draws the whole run again from the log.
    void Replot_Log();
    // Row sampleNo has been written: draws what it adds (the lead-in with the
    // second row, then a segment per trace).
    void Plot_Reading();
    // A new run: start one interval before now, timeScale 1, empty surface,
    // new labels, temperature axis shown in pH mode only.
    void Reset_Chart();

    // The acquisition's events: Check_Span every tick, Reset_Chart when a run
    // ends (before the log is cleared), Plot_Reading for every reading.
    void tickStarted() override { Check_Span(); }
    void runEnding() override { Reset_Chart(); }
    void readingLogged(std::int64_t, const Reading&) override { Plot_Reading(); }

private:
    struct RowPoint {
        QPointF reading;
        QPointF temperature;
    };
    // The row's reading; throws std::invalid_argument for a row without one.
    Reading rowReading(std::int64_t row) const;
    // What maps a record to the surface, worked out once per drawing.
    struct Mapping {
        std::int64_t start = 0;
        std::int32_t timeScale = 1;
        bool exact = false;
        double twipsPerSecond = 0;
        MeasureMode mode = MeasureMode::Ph;
    };
    Mapping mapping() const;
    static RowPoint rowPoint(const Reading& reading, const Mapping& m);
    // The point's X, rounded as the drawing takes it.
    static double drawnX(const Reading& reading, const Mapping& m);
    bool inPhMode() const;

    WindowState& state_;
    const LogGrid& grid_;
    const Clock& clock_;
    ChartSurface& surface_;
    ChartScale scale_;
    QDateTime start_;
    std::int64_t startInstant_ = 0;  // start_ in seconds since the epoch
};
