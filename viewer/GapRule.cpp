#include "viewer/GapRule.h"

#include <algorithm>

GapRule GapRule::of(const RunRows& rows, const std::vector<IntervalFrom>& intervals, double fallback)
{
    GapRule rule(fallback);
    // The first row whose SN follows the readings logged before a change: SNs count
    // a run's readings from 1, also where lines of the journal were skipped.
    const auto firstAfter = [&rows](std::int64_t readings) {
        std::size_t lo = 0, hi = rows.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (rows[mid].sn <= readings)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    for (const IntervalFrom& i : intervals) {
        const std::size_t row = firstAfter(i.afterReadings);
        const double threshold = forInterval(i.seconds);
        if (row == 0) {
            // Before the first reading: the run's own start.
            rule.base_ = threshold;
            rule.changes_.clear();
            continue;
        }
        if (!rule.changes_.empty() && rule.changes_.back().row == row) {
            // Changed again before the next reading: the step into it spans both.
            Change& c = rule.changes_.back();
            c.into = std::max(c.into, threshold);
            c.threshold = threshold;
            continue;
        }
        const double before = rule.inForce(row - 1);
        rule.changes_.push_back({row, threshold, std::max(before, threshold)});
    }
    return rule;
}

double GapRule::inForce(std::size_t row) const
{
    const auto after = std::upper_bound(changes_.begin(), changes_.end(), row,
                                        [](std::size_t r, const Change& c) { return r < c.row; });
    return after == changes_.begin() ? base_ : std::prev(after)->threshold;
}

double GapRule::into(std::size_t row) const
{
    const auto at = std::lower_bound(changes_.begin(), changes_.end(), row,
                                     [](const Change& c, std::size_t r) { return c.row < r; });
    if (at != changes_.end() && at->row == row) return at->into;
    return inForce(row);
}

std::optional<double> GapRule::within(std::size_t first, std::size_t last) const
{
    // The steps into first + 1 ... last: one threshold unless a change falls among them.
    const auto next = std::upper_bound(changes_.begin(), changes_.end(), first,
                                       [](std::size_t r, const Change& c) { return r < c.row; });
    if (next != changes_.end() && next->row <= last) return std::nullopt;
    return inForce(first);
}
