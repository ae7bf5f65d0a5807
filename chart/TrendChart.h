#pragma once
// The trend chart: the reading in red and, in pH mode, the temperature in blue
// against a time axis that starts at the run's start and doubles its span
// whenever the clock passes its right end. It keeps no points of its own:
// every point comes from the log's readings. Its time is the rows' absolute
// instants, so midnights, daylight-saving changes and clock steps keep the
// trace continuous and in order. No line crosses a stretch without readings
// (GapRule: a pulled cable, a silent meter, one that came late): the readings
// on either side end and begin their lines, and one alone between two such
// stretches is a dot. Its state is startSeconds and timeScale in the window
// state, the instant at the left edge (startSeconds is its second of the day),
// and the sampling intervals the run's readings were taken at.

#include "acquisition/RunObserver.h"
#include "chart/ChartScale.h"
#include "meter/MeasureMode.h"

#include <QDateTime>
#include <QPointF>

#include <cstdint>
#include <vector>

class Clock;
class ChartSurface;
class LogGrid;
struct Reading;
struct WindowState;

class TrendChart final : public RunObserver {
public:
    TrendChart(WindowState& state, const LogGrid& grid, const Clock& clock, ChartSurface& surface);

    // The window's axis labels (see ChartScale), the first showing startSeconds.
    void Draw_Scale();
    void Show_Temp_Axis() { scale_.Show_Temp_Axis(); }

    // The instant at the chart's left edge: start-up's time, or one interval
    // before the reading that began the run.
    const QDateTime& runStart() const { return start_; }

    // Every tick: once the run has outgrown the span, doubles timeScale,
    // relabels and replots (at most one doubling per tick).
    void Check_Span();
    // Clears the surface and draws the whole run again from the log.
    void Replot_Log();
    // Row sampleNo has been written: draws what it adds (the lead-in with the
    // second row, then a segment per trace; after a gap, a dot where the
    // reading is, which the next segment draws over).
    void Plot_Reading();
    // A new run begun `at` (now): start one interval before it, timeScale 1,
    // empty surface, new labels, temperature axis shown in pH mode only.
    void Reset_Chart(const QDateTime& at);

    // The acquisition's events: Check_Span every tick; start-up's labels, or
    // Reset_Chart for a run begun by a change of mode; Plot_Reading for every reading.
    void tickStarted() override { Check_Span(); }
    void runStarted(const RunStart& start) override;
    void readingLogged(const LoggedReading&) override { Plot_Reading(); }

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
    static double instantX(std::int64_t instant, const Mapping& m);
    bool inPhMode() const;
    // The interval in use at row sampleNo is kept where it differs from the one before.
    void keepInterval(std::int64_t row);
    double intervalAt(std::int64_t row) const;
    // Whether no line joins a point to the one before it: they lie a gap apart
    // in time, and at least a pixel column apart on the chart (a gap narrower
    // than that shows as nothing, as the thinned redraw joins one column).
    bool separated(std::int64_t instantBefore, double xBefore, double intervalBefore, std::int64_t instant,
                   double x, double interval) const;
    // The run's first reading lies a gap after its start: no lead-in.
    bool leadInSeparated(const Reading& first, const Mapping& m) const;

    WindowState& state_;
    const LogGrid& grid_;
    const Clock& clock_;
    ChartSurface& surface_;
    ChartScale scale_;
    // Sets the instant at the chart's left edge, and startSeconds, its second of the day.
    void setStart(const QDateTime& start, std::int32_t startSeconds);

    QDateTime start_;
    // The sampling interval in use from a row of the run on; row 0 is the run's start.
    struct IntervalFrom {
        std::int64_t row = 0;
        double seconds = 0;
    };
    std::vector<IntervalFrom> intervals_;
};
