// The Runs window's chart painting a run of 1e4, 1e5 and 1e6 readings (the
// widget offscreen, painted into an image the size of the widget, the whole run
// in view and a tenth of it), against the floor measured in the same run: the
// same segments the chart draws, drawn with one drawLines per trace and the same
// pens on an image of the same size. The chart's paint also draws its axes,
// labels and grid, which the floor does not.
//
//   tools/bench runchart

#include "bench/Figures.h"
#include "chart/ChartColours.h"
#include "viewer/JournalReader.h"
#include "viewer/RunChart.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTrace.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// A pH run of n readings a second apart that wander as a real electrode's do.
std::shared_ptr<JournalRun> run(std::int64_t n)
{
    auto r = std::make_shared<JournalRun>();
    r->mode = MeasureMode::Ph;
    r->temperatures = true;
    for (std::int64_t i = 0; i < n; ++i) {
        JournalRow row;
        row.sn = i + 1;
        row.at = 1'790'000'000 + i;
        row.reading =
            std::round((7 + 3 * std::sin(static_cast<double>(i) / 5000.0)) * 100 + (i * 7919 % 41) - 20) /
            100;
        row.decimals = 2;
        row.temperature = 25 + static_cast<double>(i % 17) / 10;
        row.compensation = Compensation::Automatic;
        r->rows.push_back(row);
    }
    return r;
}

// The segments the chart draws of a trace, in its pixels.
std::vector<QLineF> segments(const RunRows& rows, RunRows::Trace trace, const TraceView& view, double low,
                             double high, const QRectF& area)
{
    const TracePieces pieces = traceRows(rows, trace, view);
    std::vector<QLineF> lines;
    std::size_t begin = 0;
    for (const std::size_t end : pieces.ends) {
        for (std::size_t i = begin + 1; i < end; ++i) {
            const auto point = [&](std::uint32_t r) {
                return QPointF(view.x(static_cast<double>(rows.timeLine(r))),
                               area.bottom() - (rows.value(trace, r) - low) / (high - low) * area.height());
            };
            lines.emplace_back(point(pieces.rows[i - 1]), point(pieces.rows[i]));
        }
        begin = end;
    }
    return lines;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const std::int64_t n : {10'000, 100'000, 1'000'000}) {
        const std::shared_ptr<JournalRun> r = run(n);
        RunChart chart;
        chart.resize(1100, 420);
        chart.setRun(r, gapThreshold(typicalStep(r->rows)));
        QImage canvas(chart.size() * chart.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(chart.devicePixelRatioF());
        for (const double share : {1.0, 0.1}) {
            if (share < 1) chart.zoom(share, 0.5);
            const double paint = bench::medianSeconds(21, [&] { chart.render(&canvas); }) * 1e3;

            // The floor: what the chart's trace comes to, drawn plainly.
            const QRectF area(64, 12, chart.width() - 128, chart.height() - 56);
            TraceView view;
            view.from = chart.viewFrom();
            view.to = chart.viewTo();
            view.left = area.left();
            view.width = area.width();
            view.pixelRatio = chart.devicePixelRatioF();
            view.gap = gapThreshold(typicalStep(r->rows));
            const std::vector<QLineF> reading = segments(r->rows, RunRows::Trace::Reading, view, 3, 11, area);
            const std::vector<QLineF> temperature =
                segments(r->rows, RunRows::Trace::Temperature, view, 24.9, 26.7, area);
            const double floor =
                bench::medianSeconds(
                    21,
                    [&] {
                        canvas.fill(Qt::white);
                        QPainter p(&canvas);
                        p.setPen(QPen(temperatureColour, 1));
                        p.drawLines(temperature.data(), static_cast<int>(temperature.size()));
                        p.setPen(QPen(readingColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                        p.drawLines(reading.data(), static_cast<int>(reading.size()));
                    }) *
                1e3;
            const std::string what = "run chart paint, " + std::to_string(n) + " readings, " +
                                     (share < 1 ? "a tenth in view" : "whole run");
            bench::figure(what, paint, "ms", "floor: its segments drawn with drawLines", floor);
            bench::note(what + ": " + std::to_string(reading.size() + temperature.size()) + " segments");
        }
    }
    return 0;
}
