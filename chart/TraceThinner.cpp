#include "chart/TraceThinner.h"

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
}  // namespace

void TraceThinner::add(QPointF point)
{
    if (columnsPerTwip_ <= 0) {
        keep(point);
        return;
    }
    const std::int64_t column = columnOf(point.x() * columnsPerTwip_);
    if (count_ > 0 && column != column_) flushColumn();
    if (count_ == 0) {
        column_ = column;
        low_ = high_ = point;
        lowAt_ = highAt_ = 0;
    }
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
