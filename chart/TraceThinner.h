#pragma once
// Turns a trace, point by point, into the segments that draw it, thinned per
// pixel column (ColumnThinner): a run of a million rows draws a few thousand
// segments.

#include "chart/ColumnThinner.h"

#include <QLineF>
#include <QPointF>

#include <cstdint>
#include <vector>

class TraceThinner {
public:
    // columnTwips is the width of one pixel column; 0 keeps every point.
    explicit TraceThinner(double columnTwips) : columnsPerTwip_(columnTwips > 0 ? 1 / columnTwips : 0) {}

    void add(QPointF point);
    // The trace breaks here: the next point begins a line of its own. A point
    // alone between two breaks is kept as a segment of no length, a dot.
    void gap();
    // The segments joining the kept points in order; the thinner starts afresh.
    std::vector<QLineF> finish();

private:
    void keep(QPointF point);
    void endLine();

    double columnsPerTwip_;  // a product, not a quotient, per point: a million of them
    std::int64_t added_ = 0;
    ColumnThinner<QPointF> columns_;
    std::vector<QLineF> segments_;
    bool havePrevious_ = false;
    bool alone_ = false;  // the line so far is the previous point alone
    QPointF previous_;
};
