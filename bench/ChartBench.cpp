// What the chart's redraw costs as a run grows: Replot_Log on the real widget
// at 1e4, 1e5 and 1e6 logged rows, against baselines measured in the same run:
// reading the rows' cells alone, and the same points drawn as one polyline.
// Plot_Reading at each size shows that one reading's cost does not grow.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/chart_bench

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/Clock.h"
#include "base/WindowState.h"
#include "chart/ChartMapping.h"
#include "chart/ChartView.h"
#include "chart/ClockText.h"
#include "chart/RunDays.h"
#include "chart/TrendChart.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

const QDateTime runStart(QDate(2026, 3, 7), QTime(0, 0, 0));

class FixedClock final : public Clock {
public:
    QDateTime now() const override { return runStart; }
};

// A pH run of n readings a second apart (a million seconds cross eleven midnights).
struct Run {
    explicit Run(std::int64_t n)
    {
        grid.setFormatString(u">SN|>Date|>Time|>Measure|>Temp");
        grid.setRows(n + 3);
        WindowState reading;
        reading.hundredthsFlag = 1;
        reading.celsiusFlag = 1;
        for (std::int64_t r = 1; r <= n; ++r) {
            const QDateTime at = runStart.addSecs(r);
            reading.phValue = 700 + static_cast<int>(300 * std::sin(static_cast<double>(r) / 5000.0)) +
                              static_cast<int>(r * 7919 % 41) - 20;
            reading.tempValue = static_cast<std::int16_t>(250 + r % 17);
            grid.setTextMatrix(r, 0, QString::number(r));
            grid.setTextMatrix(r, 1, logtext::dateText(at));
            grid.setTextMatrix(r, 2, logtext::timeText(at));
            grid.setTextMatrix(r, 3, logtext::measureText(reading));
            grid.setTextMatrix(r, 4, logtext::tempText(reading));
        }
        state.sampleNo = n + 1;
        state.timeScale = 1;
        while (30.0 * state.timeScale < static_cast<double>(n)) state.timeScale *= 2;
        state.startSeconds = 0;
        chart.setRunStart(runStart);
    }

    LogGrid grid;
    WindowState state;
    FixedClock clock;
    ChartView view;
    TrendChart chart{state, grid, clock, view};
};

Run& run(std::int64_t n)
{
    static std::map<std::int64_t, std::unique_ptr<Run>> runs;
    auto& r = runs[n];
    if (!r) r = std::make_unique<Run>(n);
    return *r;
}

// Seconds per iteration of each benchmark and size, for the ratios.
std::map<std::pair<std::string, std::int64_t>, double> measured;

// Runs the body, keeps its time and sets the ratio counters: this time over
// the cell reading's, the polyline's over this, and this over the smallest size's.
template <typename Body>
void timed(benchmark::State& state, const std::string& name, Body&& body)
{
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    const double perIteration = spent.count() / static_cast<double>(state.iterations());
    const std::int64_t rows = state.range(0);
    measured[{name, rows}] = perIteration;
    const auto ratio = [&](const char* counter, const std::string& over, std::int64_t size, bool inverse) {
        const auto found = measured.find({over, size});
        if (found == measured.end() || (over == name && size == rows)) return;
        state.counters[counter] = inverse ? found->second / perIteration : perIteration / found->second;
    };
    if (name != "PlotReading") {
        ratio("x_read_cells", "ReadCells", rows, false);
        ratio("polyline_over_this", "Polyline", rows, true);
    }
    ratio("x_smallest", name, 10000, false);
}

// The points of every row, read as the chart reads them, for the polyline baseline.
void readPoints(const Run& r, std::vector<QPointF>& reading, std::vector<QPointF>& temperature)
{
    rundays::MonthDay lastDate;
    std::int64_t days = 0;
    for (std::int64_t row = 1; row < r.state.sampleNo; ++row) {
        const auto date = rundays::parseDateCell(r.grid.TextMatrix(row, 1));
        if (!(*date == lastDate)) {
            days = rundays::daysSince(*date, runStart.date());
            lastDate = *date;
        }
        const double t = static_cast<double>(days) * 86400 +
                         clocktext::parseClockText(r.grid.TextMatrix(row, 2)).parts.clockSeconds;
        const double x = chartmap::timeX(t, 0, r.state.timeScale);
        reading.emplace_back(x, chartmap::phY(clocktext::leadingNumber(r.grid.TextMatrix(row, 3))));
        temperature.emplace_back(x, chartmap::tempY(clocktext::leadingNumber(r.grid.TextMatrix(row, 4))));
    }
}

// The widget with thinning switched off: every segment drawn in one drawLines batch.
class Unthinned final : public ChartSurface {
public:
    explicit Unthinned(ChartView& view) : view_(view) {}
    void clear() override { view_.clear(); }
    void drawSegments(std::span<const QLineF> segments, const QColor& colour) override
    {
        view_.drawSegments(segments, colour);
    }
    void setLabelText(ChartElement label, int index, const QString& text) override
    {
        view_.setLabelText(label, index, text);
    }
    void setElementVisible(ChartElement element, int index, bool visible) override
    {
        view_.setElementVisible(element, index, visible);
    }
    double columnTwips() const override { return 0; }

private:
    ChartView& view_;
};

// Baseline: every row's four cells read and their numbers taken, nothing drawn.
void ReadCells(benchmark::State& state)
{
    const Run& r = run(state.range(0));
    timed(state, "ReadCells", [&] {
        double sum = 0;
        for (std::int64_t row = 1; row < r.state.sampleNo; ++row) {
            sum += static_cast<double>(r.grid.TextMatrix(row, 1).size());
            sum += clocktext::parseClockText(r.grid.TextMatrix(row, 2)).parts.clockSeconds;
            sum += clocktext::leadingNumber(r.grid.TextMatrix(row, 3));
            sum += clocktext::leadingNumber(r.grid.TextMatrix(row, 4));
        }
        benchmark::DoNotOptimize(sum);
    });
}

// Baseline: the same points drawn as two polylines of width 2, without thinning.
void Polyline(benchmark::State& state)
{
    Run& r = run(state.range(0));
    QImage canvas(r.view.size(), QImage::Format_ARGB32_Premultiplied);
    timed(state, "Polyline", [&] {
        std::vector<QPointF> reading, temperature;
        readPoints(r, reading, temperature);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.scale(1 / 15.0, 1 / 15.0);
        painter.setPen(QPen(Qt::red, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(reading.data(), static_cast<int>(reading.size()));
        painter.setPen(QPen(Qt::blue, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(temperature.data(), static_cast<int>(temperature.size()));
    });
}

void ReplotLog(benchmark::State& state)
{
    Run& r = run(state.range(0));
    timed(state, "ReplotLog", [&] { r.chart.Replot_Log(); });
}

// Replot_Log drawing every segment (drawLines, no thinning).
void ReplotUnthinned(benchmark::State& state)
{
    Run& r = run(state.range(0));
    Unthinned surface(r.view);
    TrendChart chart(r.state, r.grid, r.clock, surface);
    chart.setRunStart(runStart);
    timed(state, "ReplotUnthinned", [&] { chart.Replot_Log(); });
}

// One reading's plot at the end of a run of each length.
void PlotReading(benchmark::State& state)
{
    Run& r = run(state.range(0));
    const std::int64_t next = r.state.sampleNo;
    r.state.sampleNo = next - 1;  // row n has just been written
    timed(state, "PlotReading", [&] { r.chart.Plot_Reading(); });
    r.state.sampleNo = next;
}

BENCHMARK(ReadCells)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Polyline)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplotUnthinned)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplotLog)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotReading)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
