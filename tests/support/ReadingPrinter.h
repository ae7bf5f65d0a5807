#pragma once
// A readable failure message for a decoded reading.

#include "meter/Frame.h"

#include <ostream>

inline void PrintTo(const Reading& r, std::ostream* os)
{
    *os << "{mode " << r.measureMode << ", value " << r.value << ", hundredths " << int(r.hundredthsFlag)
        << ", temp " << r.tempValue << ", manual " << r.manualCompFlag << ", celsius " << r.celsiusFlag
        << "}";
}
