#pragma once
// What the chart needs of its drawing surface: clear the drawn trend, draw
// coloured segments between points in twips (origin top left, Y down), and set
// the texts and visibility of the axis elements placed on it. The widget keeps
// what was drawn; tests use a surface that records the calls.

#include "chart/ChartElement.h"

#include <QColor>
#include <QLineF>
#include <QString>

#include <span>

class ChartSurface {
public:
    virtual ~ChartSurface() = default;

    // Removes the drawn segments; the axis elements stay.
    virtual void clear() = 0;
    // Segments in one batch, all in one colour, line width 2. A segment of no
    // length is a dot as wide as the line.
    virtual void drawSegments(std::span<const QLineF> segments, const QColor& colour) = 0;
    // Throws std::out_of_range for an element that is not a label or an index past its count.
    virtual void setLabelText(ChartElement label, int index, const QString& text) = 0;
    // Throws std::out_of_range for an index past the element's count.
    virtual void setElementVisible(ChartElement element, int index, bool visible) = 0;
    // The width in twips of one pixel column of the surface: points of a trace
    // that fall on one column may be thinned out without a visible change.
    // 0 asks for every segment.
    virtual double columnTwips() const = 0;
};
