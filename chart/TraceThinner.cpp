#include "chart/TraceThinner.h"

#include <utility>

void TraceThinner::add(QPointF point)
{
    // Without a column width each point is a column of its own.
    const std::int64_t column = columnsPerTwip_ > 0 ? columnOf(point.x() * columnsPerTwip_) : added_++;
    columns_.add(column, {point.y()}, point, [this](std::size_t, QPointF kept) { keep(kept); });
}

void TraceThinner::gap()
{
    columns_.finish([this](std::size_t, QPointF kept) { keep(kept); });
    endLine();
}

std::vector<QLineF> TraceThinner::finish()
{
    gap();
    added_ = 0;
    return std::exchange(segments_, {});
}

void TraceThinner::keep(QPointF point)
{
    alone_ = !havePrevious_;
    if (havePrevious_) segments_.emplace_back(previous_, point);
    previous_ = point;
    havePrevious_ = true;
}

void TraceThinner::endLine()
{
    if (havePrevious_ && alone_) segments_.emplace_back(previous_, previous_);
    havePrevious_ = false;
    alone_ = false;
}
