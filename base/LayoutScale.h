#pragma once
// How large the window's design is drawn. At 1, its own size: 15 twips a
// logical pixel and the design's fonts. A screen whose free area cannot hold
// the window takes the largest factor below 1 that fits, and every twip,
// font and pixel size of the design shrinks by it alike, so the layout keeps
// its proportions and every control stays in view.

#include <QMargins>
#include <QRect>
#include <QSize>

class LayoutScale {
public:
    // Below this the texts would be too small to read; such a screen gets this.
    static constexpr double smallest = 0.5;

    LayoutScale() = default;
    explicit LayoutScale(double factor);

    // The largest factor up to 1 at which a client area of `designed` logical
    // pixels, with `frame` around it, fits `available`.
    static LayoutScale toFit(QSize designed, QMargins frame, QSize available);

    double factor() const { return factor_; }
    double twipsPerPixel() const;
    int pixels(double twips) const;
    QRect rect(int left, int top, int width, int height) const;
    double points(double designPoints) const { return designPoints * factor_; }

    friend bool operator==(const LayoutScale&, const LayoutScale&) = default;

private:
    double factor_ = 1;
};
