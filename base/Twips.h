#pragma once
// The window's geometry is given in twips; 15 twips are one logical pixel (96 dpi).

#include <QRect>

#include <cmath>

inline constexpr double twipsPerPixel = 15.0;

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}
