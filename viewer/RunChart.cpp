#include "viewer/RunChart.h"

#include "viewer/RunTexts.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The smallest view: a few seconds, so a zoom never divides by nothing.
constexpr double minSpan = 10;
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
    return ::plotArea(rect(), look());
}

PlotLook RunChart::look() const
{
    PlotLook look;
    look.frame = palette().color(QPalette::Mid);
    look.grid = palette().color(QPalette::Midlight);
    look.text = palette().color(QPalette::Text);
    look.font = font();
    look.pixelRatio = devicePixelRatioF();
    return look;
}

void RunChart::setLimits(std::vector<PlotLimit> limits)
{
    limits_ = std::move(limits);
    update();
}

void RunChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    PlotView view;
    view.from = from_;
    view.to = to_;
    view.gap = gap_;
    view.fullRange = fullRange_;
    view.limits = limits_;
    const PlotLook shown = look();
    const PlotMapping plot = paintRunPlot(p, rect(), run_.get(), view, shown);
    if (!hovered_ || !run_ || *hovered_ >= run_->rows.size()) return;
    // The reading under the pointer: a ring on it, and its value and instant above the plot.
    const RunRows& rows = run_->rows;
    const double x = plot.x(static_cast<double>(rows.timeLine(*hovered_)));
    const double y = plot.y(rows.value(RunRows::Trace::Reading, *hovered_));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(shown.text, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(x, y), 4, 4);
    const QFontMetricsF metrics(font());
    const QString label = hoverText();
    const QRectF& area = plot.area;
    const double w = metrics.horizontalAdvance(label) + 12, h = metrics.height() + 6;
    const double left = std::clamp(x - w / 2, area.left(), std::max(area.left(), area.right() - w));
    const QRectF box(left, area.top() + 2, w, h);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawRect(box);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(box, Qt::AlignCenter, label);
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
