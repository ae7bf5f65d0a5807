#include "base/LayoutScale.h"

#include "base/Twips.h"

#include <algorithm>
#include <cmath>

LayoutScale::LayoutScale(double factor) : factor_(std::clamp(factor, smallest, 1.0)) {}

LayoutScale LayoutScale::toFit(QSize designed, QMargins frame, QSize available)
{
    const QSize room = available.shrunkBy(frame);
    if (designed.isEmpty() || (designed.width() <= room.width() && designed.height() <= room.height()))
        return LayoutScale();
    // Pixels are whole: a factor that rounds the window one pixel too large is taken down.
    double factor = std::min(static_cast<double>(room.width()) / designed.width(),
                             static_cast<double>(room.height()) / designed.height());
    return LayoutScale(std::floor(factor * 1000) / 1000);
}

double LayoutScale::twipsPerPixel() const
{
    return ::twipsPerPixel / factor_;
}

int LayoutScale::pixels(double twips) const
{
    // At 1 exactly what twipsToPixels gives.
    return factor_ == 1 ? twipsToPixels(twips)
                        : static_cast<int>(std::lround(twips * factor_ / ::twipsPerPixel));
}

QRect LayoutScale::rect(int left, int top, int width, int height) const
{
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}
