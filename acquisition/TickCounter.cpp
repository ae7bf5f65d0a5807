#include "acquisition/TickCounter.h"

std::int64_t TickCounter::fired(std::int64_t steadyMs)
{
    if (!started_) {
        started_ = true;
        originMs_ = steadyMs - 1000;
        counted_ = 0;
    }
    // The nearest whole second since the origin: a firing a little early or
    // late (the timer's jitter) counts one, a firing 3.7 s after the one before counts four.
    const std::int64_t due = (steadyMs - originMs_ + 500) / 1000;
    std::int64_t n = due - counted_;
    if (n < 1) {
        // Earlier than the clock says a second went by (a caller ticking by
        // hand, or a clock that stood still): one all the same, and the
        // origin follows so the next firing is counted from here.
        n = 1;
        originMs_ = steadyMs - (counted_ + 1) * 1000;
    }
    counted_ += n;
    return n;
}
