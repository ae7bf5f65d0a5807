#pragma once
// The rows that draw one trace of a run in a view: per pixel column through
// the charts' ColumnThinner, taken from the run's summaries wherever a stretch
// of rows lies on one column without a break, so that a view costs its
// columns, not its rows. A step longer than the gap, or a row without the
// value, breaks the trace (GapRule); a row alone between breaks is a piece of its own.

#include "viewer/GapRule.h"
#include "viewer/RunRows.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct TraceView {
    double from = 0, to = 1;     // the time line at the plot's left and right edge, in seconds
    double left = 0, width = 1;  // those edges, in the widget's pixels
    double pixelRatio = 1;       // device pixels per widget pixel: the columns thinned on
    GapRule gap;                 // a longer step breaks the trace

    double x(double at) const { return left + (at - from) / (to - from) * width; }
};

struct TracePieces {
    std::vector<std::uint32_t> rows;  // the rows kept, piece after piece, in their order
    std::vector<std::size_t> ends;    // where each piece ends in `rows`
};

// The rows of `trace` that draw it in `view`: those on the time line between
// its edges, and one either side, so that lines leave the plot's edges.
TracePieces traceRows(const RunRows& rows, RunRows::Trace trace, const TraceView& view);
// The lowest and the highest value of `trace` among the rows from `from` to `to`
// on the time line; nothing when none has a value.
std::optional<std::pair<double, double>> traceRange(const RunRows& rows, RunRows::Trace trace, double from,
                                                    double to);
