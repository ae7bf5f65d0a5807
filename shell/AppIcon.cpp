#include "shell/AppIcon.h"

#include <QBuffer>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace appicon {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Small sizes keep only what still reads at a glance: the tile, the panel
    // and two bold lines.
    const bool small = size <= 24;

    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, QColor(0x26, 0x4a, 0x6e));
    shade.setColorAt(1, QColor(0x14, 0x28, 0x3e));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);

    const QRectF panel(s * 0.15, s * 0.17, s * 0.70, s * 0.66);
    p.setBrush(QColor(0xf7, 0xf9, 0xfb));
    p.drawRoundedRect(panel, s * 0.05, s * 0.05);

    if (!small) {
        // The chart's grid, light, at quarters of the panel's height.
        p.setPen(QPen(QColor(0xc9, 0xd3, 0xdd), std::max(1.0, s * 0.012)));
        for (int i = 1; i < 4; ++i) {
            const double y = panel.top() + panel.height() * i / 4;
            p.drawLine(QPointF(panel.left() + s * 0.03, y), QPointF(panel.right() - s * 0.03, y));
        }
    }

    const auto at = [&](double x, double y) {
        return QPointF(panel.left() + panel.width() * x, panel.top() + panel.height() * y);
    };
    // The temperature: steady, a little below the middle.
    QPainterPath temperature(at(0.08, 0.70));
    temperature.cubicTo(at(0.35, 0.64), at(0.60, 0.74), at(0.92, 0.66));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xd6), s * (small ? 0.09 : 0.055), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(temperature);
    // The reading: a sample settling after it went in.
    QPainterPath reading(at(0.08, 0.82));
    reading.cubicTo(at(0.22, 0.05), at(0.34, 0.20), at(0.48, 0.34));
    reading.cubicTo(at(0.62, 0.46), at(0.76, 0.30), at(0.92, 0.32));
    p.setPen(QPen(QColor(0xe0, 0x22, 0x22), s * (small ? 0.11 : 0.075), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(reading);
    p.end();
    return image;
}

QImage wizardImage()
{
    QImage image(164, 314, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, QColor(0x26, 0x4a, 0x6e));
    shade.setColorAt(1, QColor(0x14, 0x28, 0x3e));
    p.fillRect(image.rect(), shade);
    p.drawImage(QPoint(18, 24), draw(128));
    p.end();
    return image;
}

namespace {
// Drawn at the size asked for, when it is asked for: start-up pays for none
// of the sizes the window never shows.
class DrawnIcon final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawImage(rect, draw(std::min(rect.width(), rect.height())));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(draw(std::min(size.width(), size.height())));
    }
    QIconEngine* clone() const override { return new DrawnIcon; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> all;
        for (const int size : sizes) all.append(QSize(size, size));
        return all;
    }
};
}  // namespace

QIcon icon()
{
    return QIcon(new DrawnIcon);
}

namespace {
void put16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xff));
}

// One image as an icon file holds it: a 32-bit bitmap, bottom row first, with
// its height doubled for the transparency mask that follows it (all clear:
// the alpha channel says it), or a PNG file.
QByteArray entryData(int size)
{
    const QImage image = draw(size).convertToFormat(QImage::Format_ARGB32);
    QByteArray data;
    if (size > 48) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    put32(data, 40);
    put32(data, static_cast<std::uint32_t>(size));
    put32(data, static_cast<std::uint32_t>(size * 2));
    put16(data, 1);
    put16(data, 32);
    for (int i = 0; i < 6; ++i) put32(data, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) put32(data, image.pixel(x, y));  // 0xAARRGGBB is B, G, R, A in memory
    const int maskRow = ((size + 31) / 32) * 4;
    data.append(QByteArray(maskRow * size, '\0'));
    return data;
}
}  // namespace

QByteArray icoFile()
{
    constexpr int count = static_cast<int>(std::size(sizes));
    QByteArray head;
    QByteArray body;
    put16(head, 0);
    put16(head, 1);  // an icon
    put16(head, count);
    auto offset = static_cast<std::uint32_t>(6 + 16 * count);
    for (const int size : sizes) {
        const QByteArray data = entryData(size);
        head.append(static_cast<char>(size == 256 ? 0 : size))
            .append(static_cast<char>(size == 256 ? 0 : size));
        head.append('\0').append('\0');  // no palette
        put16(head, 1);
        put16(head, 32);
        put32(head, static_cast<std::uint32_t>(data.size()));
        put32(head, offset);
        offset += static_cast<std::uint32_t>(data.size());
        body += data;
    }
    return head + body;
}

}  // namespace appicon
