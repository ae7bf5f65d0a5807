#include "viewer/RunChart.h"

#include "chart/ChartColours.h"
#include "meter/MeasureMode.h"
#include "viewer/AxisTicks.h"
#include "viewer/RunTexts.h"
#include "viewer/RunTrace.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
constexpr double leftMargin = 64;
constexpr double rightMargin = 64;
constexpr double topMargin = 12;
constexpr double bottomMargin = 44;
// The smallest view: a few seconds, so a zoom never divides by nothing.
constexpr double minSpan = 10;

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
    Range y;
    double x(double at) const { return area.left() + (at - from) / (to - from) * area.width(); }
    double yOf(double v, const Range& r) const
    {
        return area.bottom() - (v - r.low) / (r.high - r.low) * area.height();
    }
};

// The pieces of one trace: lines drawn as separate segments, a reading alone
// between breaks as a dot.
void drawTrace(QPainter& p, const Plot& plot, const RunRows& rows, RunRows::Trace trace,
               const TraceView& view, const Range& range)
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
    for (const QPointF& dot : dots) p.drawEllipse(dot, 1.5, 1.5);
}
}  // namespace

RunChart::RunChart(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // the reading under the pointer
    setMinimumSize(320, 150);
    setAccessibleName(u"Run chart"_qs);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    describe();
}

void RunChart::setRun(std::shared_ptr<const JournalRun> run, GapRule gaps)
{
    hovered_.reset();
    setToolTip({});
    run_ = std::move(run);
    gap_ = std::move(gaps);
    showAll();
}

void RunChart::runGrew(std::shared_ptr<const JournalRun> run, GapRule gaps)
{
    run_ = std::move(run);
    gap_ = std::move(gaps);
    if (!run_ || run_->rows.size() <= 2) return showAll();
    const double end = static_cast<double>(run_->rows.timeLine(run_->rows.size() - 1));
    const double first = static_cast<double>(run_->rows.timeLine(0));
    // A view of the whole run goes on showing the whole run, its first reading
    // included; one that showed the newest reading keeps showing it.
    if (from_ <= first && to_ >= shownEnd_ && end > to_)
        setView(from_, end);
    else if (to_ >= shownEnd_ && end > to_)
        setView(end - (to_ - from_), end);
    shownEnd_ = end;
    update();
}

void RunChart::setFullRange(bool full)
{
    fullRange_ = full;
    update();
    describe();
}

void RunChart::showAll()
{
    if (!run_ || run_->rows.empty()) {
        setView(0, 1);
        return;
    }
    // The time line never runs back: its ends are the run's.
    const double low = static_cast<double>(run_->rows.timeLine(0));
    double high = static_cast<double>(run_->rows.timeLine(run_->rows.size() - 1));
    shownEnd_ = high;
    if (high - low < minSpan) high = low + minSpan;
    setView(low, high);
}

void RunChart::zoom(double factor, double about)
{
    const double span = std::max((to_ - from_) * factor, minSpan);
    const double pivot = from_ + (to_ - from_) * std::clamp(about, 0.0, 1.0);
    setView(pivot - span * about, pivot - span * about + span);
}

void RunChart::pan(double fraction)
{
    const double shift = (to_ - from_) * fraction;
    setView(from_ + shift, to_ + shift);
}

void RunChart::setView(double from, double to)
{
    if (to - from < minSpan) to = from + minSpan;
    if (from == from_ && to == to_) return;
    from_ = from;
    to_ = to;
    update();
    describe();
    Q_EMIT viewChanged();
}

void RunChart::describe()
{
    if (!run_ || run_->rows.empty()) {
        setAccessibleDescription(u"No run in view"_qs);
        return;
    }
    const auto at = [](double t) {
        return runtext::instantText(static_cast<std::int64_t>(std::llround(t)),
                                    QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t)).offsetFromUtc());
    };
    setAccessibleDescription(
        u"From "_qs + at(from_) + u" to "_qs + at(to_) +
        (fullRange_ ? u", the meter's full range"_qs : u", the axis fitted to the readings"_qs));
}

QRectF RunChart::plotArea() const
{
    return QRectF(leftMargin, topMargin, std::max(10.0, width() - leftMargin - rightMargin),
                  std::max(10.0, height() - topMargin - bottomMargin));
}

void RunChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF area = plotArea();
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(area);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    if (!run_ || run_->rows.empty()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(area, Qt::AlignCenter, run_ ? u"This run has no readings."_qs : u"No run open."_qs);
        return;
    }
    const bool ph = run_->mode == MeasureMode::Ph;
    const RunRows& rows = run_->rows;
    Range reading, temperature;
    for (const auto& [range, trace] : {std::pair{&reading, RunRows::Trace::Reading},
                                       std::pair{&temperature, RunRows::Trace::Temperature}}) {
        if (const auto r = traceRange(rows, trace, from_, to_)) {
            range->take(r->first);
            range->take(r->second);
        }
    }
    // The readings' own digits: a run in tenths of pH is never labelled in hundredths.
    const int digits = run_->decimals;
    reading = fullRange_ ? (ph ? Range{-1, 15, true} : Range{-2000, 2000, true})
                         : padded(reading, 2 * std::pow(10.0, -digits));
    temperature = padded(temperature, 0.2);
    const Plot plot{area, from_, to_, reading};
    const QColor text = palette().color(QPalette::Text);
    const QFontMetricsF metrics(font());

    // The reading's axis on the left.
    const int labels = std::max(2, static_cast<int>(area.height() / 40));
    const AxisTicks yTicks = axisTicks(reading.low, reading.high, labels, digits);
    for (const double v : yTicks.values) {
        const double y = plot.yOf(v, reading);
        p.setPen(QPen(palette().color(QPalette::Midlight), 0, Qt::DotLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(readingColour);
        p.drawText(QRectF(0, y - 10, leftMargin - 6, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'f', yTicks.decimals));
    }
    p.save();
    p.translate(12, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -10, 120, 20), Qt::AlignCenter, runtext::unit(run_->mode));
    p.restore();

    // The temperature's axis on the right.
    const bool showTemperature = ph && run_->temperatures && temperature.any;
    if (showTemperature) {
        // Labelled in the unit the meter showed; the trace is kept in °C.
        const TempUnit unit = run_->temperatureUnit();
        const AxisTicks tTicks = axisTicks(runtext::shown(temperature.low, unit),
                                           runtext::shown(temperature.high, unit), labels, 1);
        p.setPen(temperatureColour);
        for (const double v : tTicks.values) {
            const double celsius = unit == TempUnit::Fahrenheit ? (v - 32) / 1.8 : v;
            const double y = plot.yOf(celsius, temperature);
            p.drawText(QRectF(area.right() + 6, y - 10, rightMargin - 8, 20),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::number(v, 'f', tTicks.decimals));
        }
        p.save();
        p.translate(width() - 10, area.center().y());
        p.rotate(90);
        p.drawText(QRectF(-60, -10, 120, 20), Qt::AlignCenter, runtext::unit(unit));
        p.restore();
    }

    // The clock axis: steps on round times of the local clock, the date where it changes.
    const double span = to_ - from_;
    const double labelWidth = metrics.horizontalAdvance(u"00:00:00"_qs) + 24;
    const double wanted = span / std::max(1.0, area.width() / labelWidth);
    double tStep = timeSteps.back();
    for (const double s : timeSteps)
        if (s >= wanted) {
            tStep = s;
            break;
        }
    const qint64 offset = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(from_)).offsetFromUtc();
    double t = std::ceil((from_ + static_cast<double>(offset)) / tStep) * tStep - static_cast<double>(offset);
    QDate lastDate;
    for (; t <= to_; t += tStep) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t));
        const double x = plot.x(t);
        p.setPen(QPen(palette().color(QPalette::Midlight), 0, Qt::DotLine));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(text);
        const QString time = at.toString(tStep < 60 ? u"HH:mm:ss"_qs : u"HH:mm"_qs);
        p.drawText(QRectF(x - labelWidth / 2, area.bottom() + 2, labelWidth, 18), Qt::AlignCenter, time);
        if (at.date() != lastDate) {
            p.drawText(QRectF(x - labelWidth / 2 - 10, area.bottom() + 20, labelWidth + 20, 18),
                       Qt::AlignCenter, at.toString(u"yyyy-MM-dd"_qs));
            lastDate = at.date();
        }
    }

    p.setClipRect(area.adjusted(-2, -2, 2, 2));
    p.setRenderHint(QPainter::Antialiasing, false);
    TraceView view;
    view.from = from_;
    view.to = to_;
    view.left = area.left();
    view.width = area.width();
    view.pixelRatio = devicePixelRatioF();
    view.gap = gap_;
    if (showTemperature) {
        p.setPen(QPen(temperatureColour, 1));
        p.setBrush(temperatureColour);
        drawTrace(p, plot, rows, RunRows::Trace::Temperature, view, temperature);
    }
    // Two pixels wide, as the main chart's trace, with square ends: a pen the
    // raster engine strokes segment by segment.
    p.setPen(QPen(readingColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(readingColour);
    drawTrace(p, plot, rows, RunRows::Trace::Reading, view, reading);

    if (hovered_ && *hovered_ < rows.size()) {
        // The reading under the pointer: a ring on it, and its value and instant above the plot.
        const double x = plot.x(static_cast<double>(rows.timeLine(*hovered_)));
        const double y = plot.yOf(rows.value(RunRows::Trace::Reading, *hovered_), reading);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(text, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, y), 4, 4);
        p.setClipping(false);
        const QString label = hoverText();
        const double w = metrics.horizontalAdvance(label) + 12, h = metrics.height() + 6;
        const double left = std::clamp(x - w / 2, area.left(), std::max(area.left(), area.right() - w));
        const QRectF box(left, area.top() + 2, w, h);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().color(QPalette::ToolTipBase));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(box, Qt::AlignCenter, label);
    }
}

std::optional<std::size_t> RunChart::nearestReading(double x) const
{
    if (!run_ || run_->rows.empty()) return std::nullopt;
    const QRectF area = plotArea();
    if (x < area.left() || x > area.right()) return std::nullopt;
    const RunRows& rows = run_->rows;
    const double at = from_ + (x - area.left()) / area.width() * (to_ - from_);
    const std::size_t after = rows.firstFrom(at);
    std::size_t best = after < rows.size() ? after : rows.size() - 1;
    if (after > 0 && (after == rows.size() || at - static_cast<double>(rows.timeLine(after - 1)) <=
                                                  static_cast<double>(rows.timeLine(after)) - at))
        best = after - 1;
    const double t = static_cast<double>(rows.timeLine(best));
    if (t < from_ || t > to_) return std::nullopt;  // none in view there
    return best;
}

QString RunChart::hoverText() const
{
    if (!hovered_ || !run_ || *hovered_ >= run_->rows.size()) return {};
    return runtext::readingText(run_->rows[*hovered_], run_->mode);
}

void RunChart::setHovered(std::optional<std::size_t> row)
{
    if (row == hovered_) return;
    hovered_ = row;
    setToolTip(hoverText());
    update();
}

void RunChart::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void RunChart::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const QRectF area = plotArea();
    zoom(std::pow(0.8, notches), (event->position().x() - area.left()) / area.width());
    event->accept();
}

void RunChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragX_ = event->position().x();
    dragFrom_ = from_;
    setCursor(Qt::ClosedHandCursor);
}

void RunChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return setHovered(nearestReading(event->position().x()));
    const double span = to_ - from_;
    const double shift = (dragX_ - event->position().x()) / plotArea().width() * span;
    setView(dragFrom_ + shift, dragFrom_ + shift + span);
}

void RunChart::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    unsetCursor();
}

void RunChart::mouseDoubleClickEvent(QMouseEvent*)
{
    showAll();
}

void RunChart::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoom(0.5);
            break;
        case Qt::Key_Minus:
            zoom(2);
            break;
        case Qt::Key_Left:
            pan(-0.25);
            break;
        case Qt::Key_Right:
            pan(0.25);
            break;
        case Qt::Key_Home:
        case Qt::Key_0:
            showAll();
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    event->accept();
}
