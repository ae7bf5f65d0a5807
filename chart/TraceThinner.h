#pragma once
// Turns a trace, point by point, into the segments that draw it. Where several
// points in a row fall on one pixel column, only the first, the lowest, the
// highest and the last of them are kept: drawn as one line they cover the same
// pixels as all of them, so a run of a million rows draws a few thousand
// segments.

#include <QLineF>
#include <QPointF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TraceThinner {
public:
    // columnTwips is the width of one pixel column; 0 keeps every point.
    explicit TraceThinner(double columnTwips) : columnsPerTwip_(columnTwips > 0 ? 1 / columnTwips : 0) {}

    void add(QPointF point);
    // The segments joining the kept points in order; the thinner starts afresh.
    std::vector<QLineF> finish();

private:
    void flushColumn();
    void keep(QPointF point);

    double columnsPerTwip_;  // a product, not a quotient, per point: a million of them
    std::vector<QLineF> segments_;
    bool havePrevious_ = false;
    QPointF previous_;

    // The points of the column being gathered.
    std::int64_t column_ = 0;
    std::size_t count_ = 0;
    std::array<QPointF, 4> head_{};  // the first four, kept as they are when no more come
    QPointF low_, high_, last_;
    std::size_t lowAt_ = 0, highAt_ = 0;
};
