#include "chart/ChartView.h"

#include "base/Twips.h"
#include "base/Typeface.h"
#include "chart/ChartColours.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int surfaceWidth = 13005;
constexpr int surfaceHeight = 9285;
constexpr int traceWidthPixels = 2;
// drawLines takes an int count; batches stay well inside it.
constexpr std::size_t batchSize = 1 << 16;

const QColor white{255, 255, 255};

std::size_t slot(ChartElement element)
{
    return static_cast<std::size_t>(element);
}

struct LabelDesign {
    ChartElement element;
    int left, top, width, height;
    Qt::Alignment alignment;
    const char16_t* text;
    double points;  // the number labels are Arial 10.5, "pH" and "Temp" take the window's font
    bool whiteBackground;
    const char16_t* role;
};

constexpr double numberPoints = 10.5;
constexpr double windowPoints = 15.75;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

// In index order within each element.
constexpr LabelDesign labelDesigns[] = {
    {ChartElement::lblUT, 720, 120, 615, 375, centred, u"pH", windowPoints, true, u"Value axis unit"},
    {ChartElement::lblSY, 0, 8280, 495, 255, right, u"-1.00", numberPoints, true, u"Value axis, bottom"},
    {ChartElement::lblSY, 0, 6480, 495, 255, right, u"3.00", numberPoints, true, u"Value axis, level 1"},
    {ChartElement::lblSY, 0, 4440, 495, 255, right, u"7.00", numberPoints, true, u"Value axis, level 2"},
    {ChartElement::lblSY, 0, 2520, 495, 255, right, u"11.00", numberPoints, true, u"Value axis, level 3"},
    {ChartElement::lblSY, 0, 480, 495, 255, right, u"15.00", numberPoints, true, u"Value axis, top"},
    {ChartElement::lblNTC, 12390, 8280, 105, 210, right, u"0", numberPoints, false,
     u"Temperature axis, bottom"},
    {ChartElement::lblNTC, 12000, 6480, 420, 210, left, u"25.0", numberPoints, false,
     u"Temperature axis, level 1"},
    {ChartElement::lblNTC, 12000, 4480, 420, 210, right, u"50.0", numberPoints, false,
     u"Temperature axis, level 2"},
    {ChartElement::lblNTC, 12000, 2480, 420, 210, right, u"75.0", numberPoints, false,
     u"Temperature axis, level 3"},
    {ChartElement::lblNTC, 11880, 480, 525, 210, right, u"100.0", numberPoints, false,
     u"Temperature axis, top"},
    {ChartElement::lblNTC, 10980, 120, 765, 360, right, u"Temp", windowPoints, false,
     u"Temperature axis title"},
    {ChartElement::lblSX, 720, 8640, 855, 255, centred, u"12:00:00", numberPoints, false,
     u"Time axis, start"},
    {ChartElement::lblSX, 2200, 8640, 855, 255, centred, u"12:00:05", numberPoints, false,
     u"Time axis, mark 1"},
    {ChartElement::lblSX, 4200, 8640, 855, 255, centred, u"12:00:10", numberPoints, false,
     u"Time axis, mark 2"},
    {ChartElement::lblSX, 6200, 8640, 855, 255, centred, u"12:00:15", numberPoints, false,
     u"Time axis, mark 3"},
    {ChartElement::lblSX, 8200, 8640, 855, 255, centred, u"12:00:20", numberPoints, false,
     u"Time axis, mark 4"},
    {ChartElement::lblSX, 10200, 8640, 855, 255, centred, u"12:00:25", numberPoints, false,
     u"Time axis, mark 5"},
    {ChartElement::lblSX, 12000, 8640, 855, 255, centred, u"12:00:30", numberPoints, false,
     u"Time axis, end"},
};

const char16_t* elementName(ChartElement element)
{
    switch (element) {
        case ChartElement::lineSY:
            return u"lineSY";
        case ChartElement::lineSX:
            return u"lineSX";
        case ChartElement::Line1:
            return u"Line1";
        case ChartElement::lineNTC:
            return u"lineNTC";
        case ChartElement::Line2:
            return u"Line2";
        case ChartElement::Line3:
            return u"Line3";
        case ChartElement::lblSY:
            return u"lblSY";
        case ChartElement::lblUT:
            return u"lblUT";
        case ChartElement::lblSX:
            return u"lblSX";
        case ChartElement::lblNTC:
            return u"lblNTC";
    }
    return u"";
}
}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(u"Trend chart"_qs);
    setFixedSize(twipsToPixels(surfaceWidth), twipsToPixels(surfaceHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel
    buildElements();
}

void ChartView::setScale(const LayoutScale& scale)
{
    if (scale == scale_) return;
    scale_ = scale;
    setFixedSize(scale_.pixels(surfaceWidth), scale_.pixels(surfaceHeight));
    // The labels in their design's places and fonts at the new scale, widened
    // again where their texts need it.
    std::array<std::size_t, chartElementKinds> index{};
    for (const LabelDesign& d : labelDesigns) {
        const std::size_t i = index[slot(d.element)]++;
        QLabel* label = labels_[slot(d.element)][i];
        label->setFont(arial(scale_.points(d.points)));
        labelBoxes_[slot(d.element)][i] = scale_.rect(d.left, d.top, d.width, d.height);
        fitLabel(d.element, i);
    }
    // What was drawn at the old scale is gone; the chart draws the trend anew.
    canvas_ = QImage();
    update();
}

void ChartView::buildElements()
{
    auto addLine = [this](ChartElement e, QLineF twips, int width, QColor colour = {}) {
        lines_[slot(e)].push_back({twips, width, colour, true});
    };
    addLine(ChartElement::lineSY, {600, 0, 600, 9240}, 2);
    for (const double y : {6600, 4600, 2600, 600}) addLine(ChartElement::lineSY, {750, y, 600, y}, 1);
    addLine(ChartElement::lineSX, {0, 8600, 12960, 8600}, 2);
    for (const double x : {2600, 4600, 6600, 8600, 10600, 12600})
        addLine(ChartElement::lineSX, {x, 8595, x, 8450}, 1);
    addLine(ChartElement::Line1, {12600, 0, 12600, 9240}, 2);
    for (const double y : {6600, 4600, 2600, 600}) addLine(ChartElement::lineNTC, {12600, y, 12450, y}, 1);
    addLine(ChartElement::Line2, {1320, 300, 1920, 300}, 2, readingColour);
    addLine(ChartElement::Line3, {12480, 300, 11880, 300}, 2, temperatureColour);

    for (const LabelDesign& d : labelDesigns) {
        auto& row = labels_[slot(d.element)];
        auto* label = new QLabel(QString::fromUtf16(d.text), this);
        const QString name = QString::fromUtf16(elementName(d.element));
        label->setObjectName(elementCount(d.element) > 1 ? name + QString::number(row.size()) : name);
        // The accessible name stays the label's text, which is what a screen
        // reader should say; the description tells which label it is.
        label->setAccessibleDescription(QString::fromUtf16(d.role));
        label->setGeometry(twipsRect(d.left, d.top, d.width, d.height));
        label->setAlignment(d.alignment);
        label->setFont(arial(d.points));
        label->setTextFormat(Qt::PlainText);
        if (d.whiteBackground) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, white);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }
        row.push_back(label);
        labelBoxes_[slot(d.element)].push_back(label->geometry());
    }
}

void ChartView::clear()
{
    canvas_.fill(Qt::transparent);
    update();
}

void ChartView::drawSegments(std::span<const QLineF> segments, const QColor& colour)
{
    fitCanvas();
    QPainter painter(&canvas_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double twips = scale_.twipsPerPixel();
    painter.scale(1 / twips, 1 / twips);
    painter.setPen(QPen(colour, traceWidthPixels * twips, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    std::vector<QPointF> dots;
    for (std::size_t at = 0; at < segments.size(); at += batchSize) {
        const auto batch = segments.subspan(at, std::min(batchSize, segments.size() - at));
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
        // Without antialiasing a line of no length leaves no pixel; its point
        // with the same pen is the square the line's caps would make.
        for (const QLineF& s : batch)
            if (s.p1() == s.p2()) dots.push_back(s.p1());
    }
    if (!dots.empty()) painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
    // Only what the segments cover is painted again: a new reading costs its
    // own few pixels, not the whole canvas.
    if (segments.empty()) return;
    double left = segments.front().x1(), right = left, top = segments.front().y1(), bottom = top;
    for (const QLineF& s : segments) {
        left = std::min({left, s.x1(), s.x2()});
        right = std::max({right, s.x1(), s.x2()});
        top = std::min({top, s.y1(), s.y2()});
        bottom = std::max({bottom, s.y1(), s.y2()});
    }
    const double pen = traceWidthPixels + 1;  // the square caps reach past the ends
    update(QRectF(QPointF(left / twips - pen, top / twips - pen),
                  QPointF(right / twips + pen, bottom / twips + pen))
               .toAlignedRect());
}

void ChartView::setLabelText(ChartElement element, int index, const QString& text)
{
    label(element, index)->setText(text);
    fitLabel(element, static_cast<std::size_t>(index));
}

void ChartView::fitLabel(ChartElement element, std::size_t index)
{
    QLabel* l = labels_[slot(element)][index];
    const QRect& design = labelBoxes_[slot(element)][index];
    const int extra = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() - design.width();
    if (extra <= 0) {
        l->setGeometry(design);
        return;
    }
    // Grow away from the aligned edge; where the surface ends on either side, the other way.
    const Qt::Alignment align = l->alignment();
    const int leftward = align & Qt::AlignRight ? extra : align & Qt::AlignHCenter ? extra / 2 : 0;
    const int boxWidth = design.width() + extra;
    const int boxLeft = std::clamp(design.left() - leftward, 0, std::max(0, width() - boxWidth));
    l->setGeometry(boxLeft, design.top(), boxWidth, design.height());
}

void ChartView::setElementVisible(ChartElement element, int index, bool visible)
{
    checkElementIndex(element, index);
    if (isLabel(element)) {
        labels_[slot(element)][static_cast<std::size_t>(index)]->setVisible(visible);
    } else {
        lines_[slot(element)][static_cast<std::size_t>(index)].visible = visible;
        update();
    }
}

double ChartView::columnTwips() const
{
    return scale_.twipsPerPixel() / devicePixelRatioF();
}

QLabel* ChartView::label(ChartElement element, int index) const
{
    checkElementIndex(element, index);
    if (!isLabel(element)) throw std::out_of_range("chart element is not a label");
    return labels_[slot(element)][static_cast<std::size_t>(index)];
}

const ChartView::AxisLine& ChartView::axisLine(ChartElement element, int index) const
{
    checkElementIndex(element, index);
    if (isLabel(element)) throw std::out_of_range("chart element is not a line");
    return lines_[slot(element)][static_cast<std::size_t>(index)];
}

bool ChartView::isElementVisible(ChartElement element, int index) const
{
    if (isLabel(element)) return !label(element, index)->isHidden();
    return axisLine(element, index).visible;
}

void ChartView::paintEvent(QPaintEvent* event)
{
    fitCanvas();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Only the parts asked for: a new segment's small rectangle, not the whole
    // canvas, which Qt would draw with its pool of painter threads.
    const qreal ratio = canvas_.devicePixelRatio();
    for (const QRect& part : event->region()) {
        painter.fillRect(part, palette().color(QPalette::Base));
        painter.drawImage(QRectF(part), canvas_,
                          QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    const double twips = scale_.twipsPerPixel();
    painter.scale(1 / twips, 1 / twips);
    const QColor textColour = palette().color(QPalette::Text);
    for (const auto& element : lines_) {
        for (const AxisLine& line : element) {
            if (!line.visible) continue;
            painter.setPen(QPen(line.colour.isValid() ? line.colour : textColour, line.width * twips,
                                Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(line.twips);
        }
    }
}

void ChartView::fitCanvas()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (canvas_.size() == pixels && canvas_.devicePixelRatio() == ratio) return;
    QImage fitted(pixels, QImage::Format_ARGB32_Premultiplied);
    fitted.setDevicePixelRatio(ratio);
    fitted.fill(Qt::transparent);
    if (!canvas_.isNull()) {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), canvas_);
    }
    canvas_ = std::move(fitted);
}
