#include "viewer/RunPlot.h"

#include "chart/ChartColours.h"
#include "meter/MeasureMode.h"
#include "viewer/AxisTicks.h"
#include "viewer/RunTexts.h"
#include "viewer/RunTrace.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double leftMargin = 64;
constexpr double rightMargin = 64;
constexpr double topMargin = 12;
constexpr double bottomMargin = 44;
const QColor limitColour{0, 140, 0};

struct Range {
    double low = 0;
    double high = 0;
    bool any = false;
    void take(double v)
    {
        if (!any) low = high = v;
        low = std::min(low, v);
        high = std::max(high, v);
        any = true;
    }
};

// A range that holds `r` with a little room, at least `least` tall.
Range padded(Range r, double least)
{
    if (!r.any) return {0, 1, true};
    double span = r.high - r.low;
    if (span < least) {
        const double mid = (r.high + r.low) / 2;
        r.low = mid - least / 2;
        r.high = mid + least / 2;
        span = least;
    }
    return {r.low - span * 0.05, r.high + span * 0.05, true};
}

// Time steps that fall on the clock's round numbers, in seconds.
constexpr std::array<double, 21> timeSteps{1,     2,     5,     10,    15,     30,     60,
                                           120,   300,   600,   900,   1800,   3600,   7200,
                                           10800, 21600, 43200, 86400, 172800, 604800, 2419200};

struct Plot {
    QRectF area;
    double from, to;
    double x(double at) const { return area.left() + (at - from) / (to - from) * area.width(); }
    double yOf(double v, const Range& r) const
    {
        return area.bottom() - (v - r.low) / (r.high - r.low) * area.height();
    }
};

// The pieces of one trace: lines drawn as separate segments, a reading alone
// between breaks as a dot.
void drawTrace(QPainter& p, const Plot& plot, const RunRows& rows, RunRows::Trace trace,
               const TraceView& view, const Range& range, double dot)
{
    const TracePieces pieces = traceRows(rows, trace, view);
    std::vector<QLineF> segments;
    segments.reserve(pieces.rows.size());
    std::vector<QPointF> dots;
    std::size_t begin = 0;
    for (const std::size_t end : pieces.ends) {
        QPointF before;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t r = pieces.rows[i];
            const QPointF point(plot.x(static_cast<double>(rows.timeLine(r))),
                                plot.yOf(rows.value(trace, r), range));
            if (i > begin) segments.emplace_back(before, point);
            before = point;
        }
        if (end - begin == 1) dots.push_back(before);
        begin = end;
    }
    p.drawLines(segments.data(), static_cast<int>(segments.size()));
    for (const QPointF& d : dots) p.drawEllipse(d, dot, dot);
}

// About a label every 40 pixels up an axis.
int labelsUp(const QRectF& area, const PlotLook& look)
{
    return std::max(2, static_cast<int>(area.height() / (40 * look.unit)));
}

// The Y axis of the reading on the left, with the grid across the plot: never
// finer than the readings' own digits.
void drawReadingAxis(QPainter& p, const Plot& plot, const Range& reading, const JournalRun& run,
                     const PlotLook& look)
{
    const QRectF& area = plot.area;
    const double u = look.unit;
    const MeasureMode mode = run.mode;
    const AxisTicks ticks = axisTicks(reading.low, reading.high, labelsUp(area, look), run.decimals);
    for (const double v : ticks.values) {
        const double y = plot.yOf(v, reading);
        p.setPen(QPen(look.grid, 0, Qt::DotLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(readingColour);
        p.drawText(QRectF(area.left() - leftMargin * u, y - 10 * u, (leftMargin - 6) * u, 20 * u),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', ticks.decimals));
    }
    p.save();
    p.translate(area.left() - (leftMargin - 12) * u, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60 * u, -10 * u, 120 * u, 20 * u), Qt::AlignCenter, runtext::unit(mode));
    p.restore();
}

// The temperature's axis on the right, labelled in the unit the meter showed;
// the trace is kept in degrees Celsius.
void drawTemperatureAxis(QPainter& p, const Plot& plot, const Range& temperature, TempUnit unit,
                         const PlotLook& look)
{
    const QRectF& area = plot.area;
    const double u = look.unit;
    const AxisTicks ticks = axisTicks(runtext::shown(temperature.low, unit),
                                      runtext::shown(temperature.high, unit), labelsUp(area, look), 1);
    p.setPen(temperatureColour);
    for (const double v : ticks.values) {
        const double celsius = unit == TempUnit::Fahrenheit ? (v - 32) / 1.8 : v;
        const double y = plot.yOf(celsius, temperature);
        p.drawText(QRectF(area.right() + 6 * u, y - 10 * u, (rightMargin - 8) * u, 20 * u),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(v, 'f', ticks.decimals));
    }
    p.save();
    p.translate(area.right() + (rightMargin - 10) * u, area.center().y());
    p.rotate(90);
    p.drawText(QRectF(-60 * u, -10 * u, 120 * u, 20 * u), Qt::AlignCenter, runtext::unit(unit));
    p.restore();
}

// The clock axis: steps on round times of the local clock, the date where it changes.
void drawTimeAxis(QPainter& p, const Plot& plot, const PlotLook& look)
{
    const QRectF& area = plot.area;
    const double u = look.unit;
    const QFontMetricsF metrics(look.font, p.device());
    const double span = plot.to - plot.from;
    const double labelWidth = metrics.horizontalAdvance(u"00:00:00"_qs) + 24 * u;
    const double wanted = span / std::max(1.0, area.width() / labelWidth);
    double tStep = timeSteps.back();
    for (const double s : timeSteps)
        if (s >= wanted) {
            tStep = s;
            break;
        }
    const qint64 offset = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(plot.from)).offsetFromUtc();
    double t =
        std::ceil((plot.from + static_cast<double>(offset)) / tStep) * tStep - static_cast<double>(offset);
    QDate lastDate;
    for (; t <= plot.to; t += tStep) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t));
        const double x = plot.x(t);
        p.setPen(QPen(look.grid, 0, Qt::DotLine));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(look.text);
        const QString time = at.toString(tStep < 60 ? u"HH:mm:ss"_qs : u"HH:mm"_qs);
        p.drawText(QRectF(x - labelWidth / 2, area.bottom() + 2 * u, labelWidth, 18 * u), Qt::AlignCenter,
                   time);
        if (at.date() != lastDate) {
            p.drawText(
                QRectF(x - labelWidth / 2 - 10 * u, area.bottom() + 20 * u, labelWidth + 20 * u, 18 * u),
                Qt::AlignCenter, at.toString(u"yyyy-MM-dd"_qs));
            lastDate = at.date();
        }
    }
}

void drawLimits(QPainter& p, const Plot& plot, const PlotView& view, const Range& reading,
                const PlotLook& look)
{
    QPen pen(limitColour, 1.5 * look.unit, Qt::DashLine);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    for (const PlotLimit& l : view.limits) {
        if (l.to < view.from || l.from > view.to) continue;
        const double y = plot.yOf(l.value, reading);
        p.drawLine(QPointF(plot.x(std::max(l.from, view.from)), y),
                   QPointF(plot.x(std::min(l.to, view.to)), y));
    }
}
}  // namespace

QRectF plotArea(const QRectF& bounds, const PlotLook& look)
{
    const double u = look.unit;
    return QRectF(bounds.left() + leftMargin * u, bounds.top() + topMargin * u,
                  std::max(10 * u, bounds.width() - (leftMargin + rightMargin) * u),
                  std::max(10 * u, bounds.height() - (topMargin + bottomMargin) * u));
}

PlotMapping paintRunPlot(QPainter& p, const QRectF& bounds, const JournalRun* run, const PlotView& view,
                         const PlotLook& look)
{
    const QRectF area = plotArea(bounds, look);
    PlotMapping mapping{area, view.from, view.to, 0, 1};
    const double u = look.unit;
    p.setFont(look.font);
    p.setPen(QPen(look.frame, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    if (!run || run->rows.empty()) {
        p.setPen(look.text);
        p.drawText(area, Qt::AlignCenter, run ? u"This run has no readings."_qs : u"No run open."_qs);
        return mapping;
    }
    const bool ph = run->mode == MeasureMode::Ph;
    const RunRows& rows = run->rows;
    Range reading, temperature;
    for (const auto& [range, trace] : {std::pair{&reading, RunRows::Trace::Reading},
                                       std::pair{&temperature, RunRows::Trace::Temperature}}) {
        if (const auto r = traceRange(rows, trace, view.from, view.to)) {
            range->take(r->first);
            range->take(r->second);
        }
    }
    // A limit in force in view is drawn, so the axis holds it.
    for (const PlotLimit& l : view.limits)
        if (l.to >= view.from && l.from <= view.to && reading.any) reading.take(l.value);
    // The readings' own digits: a run in tenths of pH is never labelled in hundredths.
    reading = view.fullRange ? (ph ? Range{-1, 15, true} : Range{-2000, 2000, true})
                             : padded(reading, 2 * std::pow(10.0, -run->decimals));
    temperature = padded(temperature, 0.2);
    const Plot plot{area, view.from, view.to};
    mapping.low = reading.low;
    mapping.high = reading.high;

    drawReadingAxis(p, plot, reading, *run, look);
    const bool showTemperature = ph && run->temperatures && temperature.any;
    if (showTemperature) drawTemperatureAxis(p, plot, temperature, run->temperatureUnit(), look);
    drawTimeAxis(p, plot, look);

    p.save();
    p.setClipRect(area.adjusted(-2 * u, -2 * u, 2 * u, 2 * u));
    drawLimits(p, plot, view, reading, look);
    p.setRenderHint(QPainter::Antialiasing, look.antialias);
    TraceView trace;
    trace.from = view.from;
    trace.to = view.to;
    trace.left = area.left();
    trace.width = area.width();
    trace.pixelRatio = look.pixelRatio;
    trace.gap = view.gap;
    if (showTemperature) {
        p.setPen(QPen(temperatureColour, u));
        p.setBrush(temperatureColour);
        drawTrace(p, plot, rows, RunRows::Trace::Temperature, trace, temperature, 1.5 * u);
    }
    // Two pixels wide, as the main chart's trace, with square ends: a pen the
    // raster engine strokes segment by segment.
    p.setPen(QPen(readingColour, 2 * u, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(readingColour);
    drawTrace(p, plot, rows, RunRows::Trace::Reading, trace, reading, 1.5 * u);
    p.restore();
    return mapping;
}
