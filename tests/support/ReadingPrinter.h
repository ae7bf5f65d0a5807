#pragma once
// A readable failure message for a reading.

#include "meter/Reading.h"

#include <ostream>

inline void PrintTo(const Reading& r, std::ostream* os)
{
    *os << "{logged " << r.loggedAt << " at " << r.utcOffset << ", instant " << r.instant << ", mode "
        << r.measureMode << ", value " << r.value << ", hundredths " << int(r.hundredthsFlag) << ", temp "
        << r.tempValue << ", manual " << r.manualCompFlag << ", celsius " << r.celsiusFlag << "}";
}
