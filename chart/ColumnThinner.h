#pragma once
// What of a trace is worth drawing, per pixel column: of the items that fall on
// one column in a row, the first, the highest, the lowest and the last (all of
// them when there are four or fewer). Drawn as one line in that order they cover
// the pixels all of them cover. Both charts thin with it: the main chart its
// points and its log's rows, the Runs window's chart a run's rows and the
// summaries of runs of rows it keeps.

#include <array>
#include <cstddef>
#include <cstdint>

// The pixel column of a coordinate already scaled to columns: floor() without
// the library call, which costs more than the rest of a thinner's step; far
// outside any screen it is clamped.
inline std::int64_t columnOf(double scaled)
{
    constexpr double limit = 9e18;
    if (!(scaled > -limit && scaled < limit)) return scaled > 0 ? INT64_MAX : INT64_MIN;
    auto column = static_cast<std::int64_t>(scaled);
    if (scaled < static_cast<double>(column)) --column;
    return column;
}

// Item: what is kept (a point, a row). Traces: how many values each item
// carries on the same column (the reading and the temperature of a row), each
// thinned on its own.
template <typename Item, std::size_t Traces = 1>
class ColumnThinner {
public:
    using Keys = std::array<double, Traces>;

    // The next item, in order: on `column`, with a key per trace (higher key,
    // higher on screen or lower: only the order counts). `stands` is how many
    // items it stands for: a summary of many comes as its first, its extremes
    // and its last, in their order, together standing for more than four.
    // emit(trace, item) is called for each item kept, in order, once its
    // column is complete.
    template <typename Emit>
    void add(std::int64_t column, const Keys& keys, const Item& item, Emit&& emit, std::int64_t stands = 1)
    {
        if (count_ > 0 && column != column_) flush(emit);
        if (count_ == 0) {
            column_ = column;
            for (std::size_t t = 0; t < Traces; ++t) high_[t] = low_[t] = {item, keys[t], 0};
        } else {
            for (std::size_t t = 0; t < Traces; ++t) {
                // Strictly: the first of equal extremes is kept.
                if (keys[t] > high_[t].key) high_[t] = {item, keys[t], added_};
                if (keys[t] < low_[t].key) low_[t] = {item, keys[t], added_};
            }
        }
        if (added_ < head_.size()) head_[added_] = item;
        last_ = item;
        ++added_;
        count_ += stands;
    }

    // The last column is complete; the thinner starts afresh.
    template <typename Emit>
    void finish(Emit&& emit)
    {
        if (count_ > 0) flush(emit);
    }

private:
    struct Extreme {
        Item item{};
        double key = 0;
        std::size_t at = 0;  // its place among the column's items
    };

    template <typename Emit>
    void flush(Emit& emit)
    {
        for (std::size_t t = 0; t < Traces; ++t) {
            if (count_ <= static_cast<std::int64_t>(head_.size())) {
                for (std::size_t i = 0; i < added_; ++i) emit(t, head_[i]);
                continue;
            }
            // First, the two extremes in the order they came, last.
            emit(t, head_[0]);
            const bool highFirst = high_[t].at < low_[t].at;
            const std::array<const Extreme*, 2> extremes{highFirst ? &high_[t] : &low_[t],
                                                         highFirst ? &low_[t] : &high_[t]};
            std::size_t keptAt = 0;
            for (const Extreme* e : extremes) {
                if (e->at == keptAt || e->at == added_ - 1) continue;
                emit(t, e->item);
                keptAt = e->at;
            }
            emit(t, last_);
        }
        count_ = 0;
        added_ = 0;
    }

    std::int64_t column_ = 0;
    std::int64_t count_ = 0;  // items the column's stand for
    std::size_t added_ = 0;   // items given for it
    std::array<Item, 4> head_{};
    Item last_{};
    std::array<Extreme, Traces> high_{}, low_{};
};
