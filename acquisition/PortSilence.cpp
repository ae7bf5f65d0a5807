#include "acquisition/PortSilence.h"

#include <algorithm>
#include <cmath>

std::int64_t PortSilence::limit(double intervalSeconds)
{
    // The interval is bounded where it is entered; a negative or fractional
    // one samples every tick.
    const double three = std::ceil(3 * std::max(intervalSeconds, 0.0));
    return std::max(minimumTicks, static_cast<std::int64_t>(three));
}

PortSilence::Change PortSilence::tick(std::uint64_t frames, bool open, double intervalSeconds,
                                      std::int64_t seconds)
{
    const bool arrived = frames != frames_;
    frames_ = frames;
    if (!open) {
        quiet_ = 0;
        silent_ = false;  // the closed port's own notice has taken over
        return Change::None;
    }
    if (arrived) {
        quiet_ = 0;
        if (!silent_) return Change::None;
        silent_ = false;
        return Change::Ended;
    }
    quiet_ += seconds;
    if (silent_ || quiet_ < limit(intervalSeconds)) return Change::None;
    silent_ = true;
    return Change::Began;
}

void PortSilence::restart()
{
    quiet_ = 0;
    silent_ = false;
}
