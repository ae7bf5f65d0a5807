#include "viewer/RunTrace.h"

#include "chart/ColumnThinner.h"

#include <algorithm>
#include <array>

namespace {
std::size_t spanOf(std::size_t level)
{
    return std::size_t{1} << (4 * level);  // RunRows::fanout to the level
}

std::size_t topLevel(std::size_t rows)
{
    std::size_t level = 0;
    while (spanOf(level) < rows) ++level;
    return level;
}

class Walk {
public:
    Walk(const RunRows& rows, RunRows::Trace trace, const TraceView& view, std::size_t lo, std::size_t hi)
        : rows_(rows),
          trace_(trace),
          view_(view),
          lo_(lo),
          hi_(hi),
          traceIndex_(trace == RunRows::Trace::Reading ? 0 : 1)
    {
    }

    TracePieces run()
    {
        visit(topLevel(rows_.size()), 0);
        endPiece();
        return std::move(out_);
    }

private:
    double key(std::size_t row) const
    {
        return trace_ == RunRows::Trace::Reading ? rows_.readingKey(row) : rows_.temperatureKey(row);
    }
    std::int64_t column(std::size_t row) const
    {
        return columnOf(view_.x(static_cast<double>(rows_.timeLine(row))) * view_.pixelRatio);
    }
    bool breaksBefore(std::size_t row) const
    {
        return row > 0 &&
               static_cast<double>(rows_.timeLine(row) - rows_.timeLine(row - 1)) > view_.gap.into(row);
    }
    void add(std::size_t row, std::int64_t stands)
    {
        thinner_.add(column(row), {key(row)}, static_cast<std::uint32_t>(row), emit_, stands);
    }

    void visit(std::size_t level, std::size_t index)
    {
        const std::size_t span = spanOf(level);
        const std::size_t s = index * span;
        if (s >= hi_) return;
        const std::size_t e = std::min(s + span, rows_.size());
        if (e <= lo_) return;
        if (level == 0) return row(s);
        if (s >= lo_ && e <= hi_ && index < rows_.summaries(level)) {
            const RunRows::Summary& summary = rows_.summary(level, index);
            const std::optional<double> gap = view_.gap.within(s, e - 1);
            const bool unbroken = gap && !(static_cast<double>(summary.longestStep) > *gap) &&
                                  !(trace_ == RunRows::Trace::Temperature && summary.missing);
            if (unbroken && column(s) == column(e - 1)) return node(s, e, summary);
        }
        for (std::size_t child = 0; child < RunRows::fanout; ++child)
            visit(level - 1, index * RunRows::fanout + child);
    }

    void row(std::size_t r)
    {
        if (trace_ == RunRows::Trace::Temperature && !rows_.hasTemperature(r)) return endPiece();
        if (open_ && breaksBefore(r)) endPiece();
        add(r, 1);
        open_ = true;
    }

    // A stretch on one column without a break: its first row, its extremes and
    // its last, in their order, standing for all of it.
    void node(std::size_t s, std::size_t e, const RunRows::Summary& summary)
    {
        if (open_ && breaksBefore(s)) endPiece();
        std::array<std::size_t, 4> items{s, summary.low[traceIndex_], summary.high[traceIndex_], e - 1};
        std::sort(items.begin(), items.end());
        const std::size_t* const last = std::unique(items.begin(), items.end());
        const auto kept = static_cast<std::int64_t>(last - items.begin());
        for (const std::size_t* item = items.begin(); item != last; ++item)
            add(*item, item == items.begin() ? static_cast<std::int64_t>(e - s) - (kept - 1) : 1);
        open_ = true;
    }

    void endPiece()
    {
        thinner_.finish(emit_);
        if (out_.rows.size() > (out_.ends.empty() ? 0 : out_.ends.back()))
            out_.ends.push_back(out_.rows.size());
        open_ = false;
    }

    const RunRows& rows_;
    RunRows::Trace trace_;
    const TraceView& view_;
    std::size_t lo_, hi_;
    std::size_t traceIndex_;
    bool open_ = false;
    TracePieces out_;
    ColumnThinner<std::uint32_t> thinner_;
    struct Emit {
        TracePieces* out;
        void operator()(std::size_t, std::uint32_t row) const { out->rows.push_back(row); }
    } emit_{&out_};
};

void rangeOf(const RunRows& rows, std::size_t t, std::size_t level, std::size_t index, std::size_t lo,
             std::size_t hi, std::optional<std::pair<double, double>>& range)
{
    const auto trace = t == 0 ? RunRows::Trace::Reading : RunRows::Trace::Temperature;
    const auto take = [&](std::size_t row) {
        const double v = rows.value(trace, row);
        if (std::isnan(v)) return;
        if (!range)
            range = std::pair{v, v};
        else
            range = std::pair{std::min(range->first, v), std::max(range->second, v)};
    };
    const std::size_t span = spanOf(level);
    const std::size_t s = index * span;
    if (s >= hi) return;
    const std::size_t e = std::min(s + span, rows.size());
    if (e <= lo) return;
    if (level == 0) return take(s);
    if (s >= lo && e <= hi && index < rows.summaries(level)) {
        const RunRows::Summary& summary = rows.summary(level, index);
        if (summary.low[t] != RunRows::none) {
            take(summary.low[t]);
            take(summary.high[t]);
        }
        return;
    }
    for (std::size_t child = 0; child < RunRows::fanout; ++child)
        rangeOf(rows, t, level - 1, index * RunRows::fanout + child, lo, hi, range);
}
}  // namespace

TracePieces traceRows(const RunRows& rows, RunRows::Trace trace, const TraceView& view)
{
    if (rows.empty()) return {};
    const std::size_t from = rows.firstFrom(view.from), to = rows.firstAfter(view.to);
    const std::size_t lo = from > 0 ? from - 1 : 0;
    const std::size_t hi = std::min(to + 1, rows.size());
    return Walk(rows, trace, view, lo, hi).run();
}

std::optional<std::pair<double, double>> traceRange(const RunRows& rows, RunRows::Trace trace, double from,
                                                    double to)
{
    std::optional<std::pair<double, double>> range;
    if (rows.empty()) return range;
    rangeOf(rows, trace == RunRows::Trace::Reading ? 0 : 1, topLevel(rows.size()), 0, rows.firstFrom(from),
            rows.firstAfter(to), range);
    return range;
}
