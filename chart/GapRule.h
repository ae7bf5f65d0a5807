#pragma once
// When two readings in a row are too far apart to be joined by a line: the
// meter was silent, its cable out, or the program away. A step longer than one
// and a half sampling intervals plus a second is such a gap. The interval is
// the one in use at either end, the longer of the two, so a change of the
// interval is no gap of its own; one under a second counts as the second the
// tick takes.

#include <algorithm>

namespace gaprule {

// The longest step, in seconds, that still joins readings taken at these intervals.
constexpr double longestStep(double intervalBefore, double intervalAfter)
{
    return 1.5 * std::max({intervalBefore, intervalAfter, 1.0}) + 1;
}

constexpr bool isGap(double stepSeconds, double intervalBefore, double intervalAfter)
{
    return stepSeconds > longestStep(intervalBefore, intervalAfter);
}

}  // namespace gaprule
