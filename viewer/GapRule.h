#pragma once
// The main chart's gap rule (chart/GapRule.h) over a whole run read back: the
// interval is the one in use at each reading, so a run whose interval was
// changed is drawn as lines at each interval, never as a row of gaps and dots;
// a step across a change is measured against the longer of the two.

#include "chart/GapRule.h"
#include "viewer/RunIntervals.h"
#include "viewer/RunRows.h"

#include <cstddef>
#include <optional>
#include <vector>

class GapRule {
public:
    // One threshold for the whole run: a step longer than `threshold` seconds is a gap.
    GapRule(double threshold = 0) : base_(threshold) {}  // NOLINT: a plain threshold is a rule
    // The rule of `rows` logged at `intervals` (by the readings before each); before
    // the first, or where none is recorded, `fallback`.
    static GapRule of(const RunRows& rows, const std::vector<IntervalFrom>& intervals, double fallback);
    // The threshold of an interval.
    static double forInterval(double seconds) { return gaprule::longestStep(seconds, seconds); }

    // The longest step from row `row - 1` to row `row` that is no gap.
    double into(std::size_t row) const;
    // The threshold of every step between rows `first` and `last` when they share
    // one (no change of interval between them), else nothing.
    std::optional<double> within(std::size_t first, std::size_t last) const;

private:
    struct Change {
        std::size_t row;   // its first row
        double threshold;  // from that row on
        double into;       // for the step into that row: the longer of the two
    };
    double inForce(std::size_t row) const;  // after the row's own step

    double base_;
    std::vector<Change> changes_;  // by row, one per row
};
