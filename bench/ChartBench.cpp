// What the chart's redraw costs as a run grows: Replot_Log on the real widget
// at 1e4, 1e5 and 1e6 logged rows, against two baselines measured in the same
// run: the plain way (the numbers of every row from a vector of structs, then
// one drawLine per segment with a pen of width 2), and the floor: a vector of number structs turned into
// points, plus the segments the chart keeps of them drawn plainly (one drawPolyline or drawLines per trace,
// pen width 2) on an image of the chart's size. Plot_Reading at each size shows one reading's cost.
//
//   tools/bench chart

#include "bench/BenchRun.h"
#include "bench/Figures.h"
#include "chart/ChartMapping.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "chart/TrendChart.h"

#include <QApplication>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QDateTime runStart(QDate(2026, 3, 7), QTime(0, 0, 0));

struct Numbers {
    std::int64_t instant;
    double reading;
    double temperature;
};

// A pH run of n readings a second apart, written by the real reading log (a
// million seconds cross eleven midnights).
struct Run {
    explicit Run(std::int64_t n)
    {
        for (std::int64_t r = 1; r <= n; ++r) {
            const Reading reading{MeasureMode::Ph,
                                  700 + static_cast<int>(300 * std::sin(static_cast<double>(r) / 5000.0)) +
                                      static_cast<int>(r * 7919 % 41) - 20,
                                  Resolution::Hundredths,
                                  static_cast<std::int16_t>(250 + r % 17),
                                  Compensation::Automatic,
                                  TempUnit::Celsius};
            run.log(runStart.addSecs(r), reading);
            numbers.push_back(
                {runStart.toSecsSinceEpoch() + r, reading.value / 100.0, reading.tempValue / 10.0});
        }
        // The chart takes the run from its start, its span covering the run.
        chart.runStarted({MeasureMode::Ph, runStart, false});
        state.timeScale = 1;
        while (30.0 * state.timeScale < static_cast<double>(n)) state.timeScale *= 2;
    }

    BenchRun run{runStart};
    WindowState& state = run.logger.state();
    const LogGrid& grid = run.logger.grid();
    FakeClock& clock = run.clock;
    ChartView view;
    TrendChart chart{state, grid, clock, view};
    std::vector<Numbers> numbers;
};

// The plain way: the points from the numbers, then a drawLine per segment.
void naiveDrawing(const Run& r, QImage& canvas)
{
    std::vector<QPointF> reading, temperature;
    reading.reserve(r.numbers.size());
    temperature.reserve(r.numbers.size());
    const std::int64_t start = runStart.toSecsSinceEpoch();
    for (const Numbers& n : r.numbers) {
        const double x = chartmap::timeX(static_cast<double>(n.instant - start), 0, r.state.timeScale) / 15;
        reading.emplace_back(x, chartmap::phY(n.reading) / 15);
        temperature.emplace_back(x, chartmap::tempY(n.temperature) / 15);
    }
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const auto& [points, colour] : {std::pair{&reading, Qt::red}, std::pair{&temperature, Qt::blue}}) {
        painter.setPen(QPen(colour, 2));
        for (std::size_t i = 1; i < points->size(); ++i) painter.drawLine((*points)[i - 1], (*points)[i]);
    }
}

// What the chart draws: its segments, in twips, per colour.
class SegmentsCapture final : public ChartSurface {
public:
    explicit SegmentsCapture(double columnTwips) : columnTwips_(columnTwips) {}
    void clear() override { traces.clear(); }
    void drawSegments(std::span<const QLineF> segments, const QColor& colour) override
    {
        traces.emplace_back(std::vector<QLineF>(segments.begin(), segments.end()), colour);
    }
    void setLabelText(ChartElement, int, const QString&) override {}
    void setElementVisible(ChartElement, int, bool) override {}
    double columnTwips() const override { return columnTwips_; }

    std::vector<std::pair<std::vector<QLineF>, QColor>> traces;

private:
    double columnTwips_;
};

// The same segments as polylines in pixels, as the floor draws them.
std::vector<std::pair<QPolygonF, QColor>> polylines(const SegmentsCapture& capture)
{
    std::vector<std::pair<QPolygonF, QColor>> lines;
    for (const auto& [segments, colour] : capture.traces) {
        QPolygonF points;
        points.reserve(static_cast<qsizetype>(segments.size() + 1));
        if (!segments.empty()) points.append(segments.front().p1() / 15);
        for (const QLineF& s : segments) points.append(s.p2() / 15);
        lines.emplace_back(std::move(points), colour);
    }
    return lines;
}

// The plain drawing of those points: a cleared image, a pen of width 2 per trace.
void plainDrawing(const std::vector<std::pair<QPolygonF, QColor>>& lines, QImage& canvas, bool polyline)
{
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const auto& [points, colour] : lines) {
        painter.setPen(QPen(colour, 2));
        if (polyline) {
            painter.drawPolyline(points);
        } else {
            std::vector<QLineF> segments;
            segments.reserve(static_cast<std::size_t>(points.size()));
            for (qsizetype i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
            painter.drawLines(segments.data(), static_cast<int>(segments.size()));
        }
    }
}

// The floor's first half: numbers already in a vector, turned into the chart's points.
void pointsFromNumbers(const Run& r, std::vector<QPointF>& reading, std::vector<QPointF>& temperature)
{
    reading.clear();
    temperature.clear();
    const std::int64_t start = runStart.toSecsSinceEpoch();
    // The time axis's scale once, not a division a point.
    const double twipsPerSecond =
        chartmap::timeX(1, 0, r.state.timeScale) - chartmap::timeX(0, 0, r.state.timeScale);
    for (const Numbers& n : r.numbers) {
        const double x = chartmap::plotLeft + static_cast<double>(n.instant - start) * twipsPerSecond;
        reading.emplace_back(x, chartmap::phY(n.reading));
        temperature.emplace_back(x, chartmap::tempY(n.temperature));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const std::int64_t n : {10'000, 100'000, 1'000'000}) {
        Run r(n);
        const std::string rows = std::to_string(n) + " rows";
        const int runs = n >= 1'000'000 ? 15 : 31;
        const double replot = bench::medianSeconds(runs, [&] { r.chart.Replot_Log(); }) * 1e3;
        QImage canvas(r.view.size() * r.view.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(r.view.devicePixelRatio());
        const double naive = bench::medianSeconds(runs, [&] { naiveDrawing(r, canvas); }) * 1e3;

        std::vector<QPointF> reading, temperature;
        reading.reserve(r.numbers.size());
        temperature.reserve(r.numbers.size());
        const double points =
            bench::medianSeconds(runs, [&] { pointsFromNumbers(r, reading, temperature); }) * 1e3;
        SegmentsCapture capture(r.view.columnTwips());
        TrendChart captured{r.state, r.grid, r.clock, capture};
        const std::int32_t timeScale = r.state.timeScale;
        captured.runStarted({MeasureMode::Ph, runStart, false});
        r.state.timeScale = timeScale;
        captured.Replot_Log();
        const auto lines = polylines(capture);
        std::size_t segments = 0;
        for (const auto& [line, colour] : lines) segments += static_cast<std::size_t>(line.size() - 1);
        const double drawing =
            std::min(bench::medianSeconds(runs, [&] { plainDrawing(lines, canvas, true); }),
                     bench::medianSeconds(runs, [&] { plainDrawing(lines, canvas, false); })) *
            1e3;
        // The chart's own drawing of the same segments, for where the time goes.
        const double own = bench::medianSeconds(runs,
                                                [&] {
                                                    r.view.clear();
                                                    for (const auto& [kept, colour] : capture.traces)
                                                        r.view.drawSegments(kept, colour);
                                                }) *
                           1e3;

        bench::figure("Replot_Log, " + rows, replot, "ms", "numbers + drawLine per segment", naive);
        bench::figure("Replot_Log, " + rows, replot, "ms", "floor: points from numbers + plain drawing",
                      points + drawing);
        bench::note("floor, " + rows + ": points from a vector of numbers " + std::to_string(points) +
                    " ms, plain drawing of the chart's " + std::to_string(segments) + " segments " +
                    std::to_string(drawing) + " ms; the chart's own drawing of them " + std::to_string(own) +
                    " ms");
        const std::int64_t next = r.state.sampleNo;
        r.state.sampleNo = next - 1;  // row n has just been written
        const double plot = bench::medianSeconds(1001, [&] { r.chart.Plot_Reading(); }) * 1e6;
        r.state.sampleNo = next;
        bench::figure("Plot_Reading, " + rows, plot, "us", "Replot_Log, same rows", replot * 1e3);
    }
    return 0;
}
