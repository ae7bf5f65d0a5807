#include "chart/TraceThinner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
// floor() as a library call costs more than the rest of add(); a conversion
// and a correction for negative values give the same whole number.
std::int64_t columnOf(double scaled)
{
    constexpr double limit = 9e18;
    if (!(scaled > -limit && scaled < limit)) return scaled > 0 ? INT64_MAX : INT64_MIN;
    auto column = static_cast<std::int64_t>(scaled);
    if (scaled < static_cast<double>(column)) --column;
    return column;
}

// The smallest X at or near which the columns reach `column`; checked by the caller.
double columnEdge(std::int64_t column, double columnsPerTwip)
{
    double x = static_cast<double>(column) / columnsPerTwip;
    for (int i = 0; i < 8 && columnOf(x * columnsPerTwip) >= column; ++i) x = std::nextafter(x, -HUGE_VAL);
    for (int i = 0; i < 16 && columnOf(x * columnsPerTwip) < column; ++i) x = std::nextafter(x, HUGE_VAL);
    return x;
}
}  // namespace

void TraceThinner::add(QPointF point)
{
    if (columnsPerTwip_ <= 0)
        keep(point);
    else
        addOne(point);
}

void TraceThinner::add(std::span<const float> xs, std::span<const float> ys)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    if (columnsPerTwip_ <= 0) {
        for (std::size_t i = 0; i < n; ++i) keep({xs[i], ys[i]});
        return;
    }
    for (std::size_t i = 0; i < n;) {
        addOne({xs[i], ys[i]});
        ++i;
        // The points after it in the same column, with the column's state in
        // registers and no branch on their values; the same steps as addOne
        // takes for them. The point at i is the column's point base + i.
        const double left = left_, right = right_;
        const std::size_t first = i, base = count_ - first;
        constexpr std::size_t before = SIZE_MAX;  // the extreme came before these points
        double highY = high_.y(), lowY = low_.y();
        std::size_t highI = before, lowI = before;
        for (; i < n; ++i) {
            const double x = xs[i], y = ys[i];
            if (!(x >= left && x < right)) break;
            // Y grows downwards: the lowest value on screen is the largest Y.
            const bool higher = y<highY, lower = y> lowY;
            highY = higher ? y : highY;
            highI = higher ? i : highI;
            lowY = lower ? y : lowY;
            lowI = lower ? i : lowI;
        }
        if (i == first) continue;
        for (std::size_t j = first; j < i && base + j < head_.size(); ++j) head_[base + j] = {xs[j], ys[j]};
        if (highI != before) {
            high_ = {xs[highI], ys[highI]};
            highAt_ = base + highI;
        }
        if (lowI != before) {
            low_ = {xs[lowI], ys[lowI]};
            lowAt_ = base + lowI;
        }
        count_ = base + i;
        last_ = {xs[i - 1], ys[i - 1]};
    }
}

void TraceThinner::addOne(QPointF point)
{
    const std::int64_t column = columnOf(point.x() * columnsPerTwip_);
    if (count_ > 0 && column != column_) flushColumn();
    if (count_ == 0) startColumn(column, point);
    // Y grows downwards: the lowest value on screen is the largest Y.
    if (point.y() < high_.y()) {
        high_ = point;
        highAt_ = count_;
    }
    if (point.y() > low_.y()) {
        low_ = point;
        lowAt_ = count_;
    }
    if (count_ < head_.size()) head_[count_] = point;
    last_ = point;
    ++count_;
}

void TraceThinner::startColumn(std::int64_t column, QPointF point)
{
    column_ = column;
    low_ = high_ = point;
    lowAt_ = highAt_ = 0;
    // The column's X range, where the conversion is exact and both its ends
    // are found in the column; else none, and every point takes addOne.
    left_ = HUGE_VAL;
    right_ = -HUGE_VAL;
    constexpr std::int64_t exact = std::int64_t{1} << 52;
    if (column <= -exact || column >= exact) return;
    const double left = columnEdge(column, columnsPerTwip_);
    const double right = columnEdge(column + 1, columnsPerTwip_);
    if (!(left < right) || columnOf(left * columnsPerTwip_) != column ||
        columnOf(std::nextafter(right, -HUGE_VAL) * columnsPerTwip_) != column)
        return;
    left_ = left;
    right_ = right;
}

std::vector<QLineF> TraceThinner::finish()
{
    flushColumn();
    havePrevious_ = false;
    return std::exchange(segments_, {});
}

void TraceThinner::flushColumn()
{
    if (count_ == 0) return;
    if (count_ <= head_.size()) {
        for (std::size_t i = 0; i < count_; ++i) keep(head_[i]);
    } else {
        // First, the two extremes in the order they came, last.
        keep(head_[0]);
        const bool highFirst = highAt_ < lowAt_;
        const std::array<std::pair<std::size_t, QPointF>, 2> extremes{
            {highFirst ? std::pair{highAt_, high_} : std::pair{lowAt_, low_},
             highFirst ? std::pair{lowAt_, low_} : std::pair{highAt_, high_}}};
        std::size_t keptAt = 0;
        for (const auto& [at, point] : extremes) {
            if (at == keptAt || at == count_ - 1) continue;
            keep(point);
            keptAt = at;
        }
        keep(last_);
    }
    count_ = 0;
}

void TraceThinner::keep(QPointF point)
{
    if (havePrevious_) segments_.emplace_back(previous_, point);
    previous_ = point;
    havePrevious_ = true;
}
