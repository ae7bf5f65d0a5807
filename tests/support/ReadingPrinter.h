#pragma once
// A readable failure message for a reading and for the settings it carries.

#include "meter/Reading.h"

#include <ostream>

inline void PrintTo(MeasureMode mode, std::ostream* os)
{
    *os << (mode == MeasureMode::Ph ? "pH" : "mV");
}
inline void PrintTo(Resolution resolution, std::ostream* os)
{
    *os << (resolution == Resolution::Hundredths ? "hundredths" : "tenths");
}
inline void PrintTo(Compensation compensation, std::ostream* os)
{
    *os << (compensation == Compensation::Manual ? "MTC" : "ATC");
}
inline void PrintTo(TempUnit unit, std::ostream* os)
{
    *os << (unit == TempUnit::Celsius ? "deg C" : "deg F");
}

inline void PrintTo(const Reading& r, std::ostream* os)
{
    *os << "{logged " << r.loggedAt << " at " << r.utcOffset << ", instant " << r.instant << ", ";
    PrintTo(r.mode, os);
    *os << ", value " << r.value << ", ";
    PrintTo(r.resolution, os);
    *os << ", temp " << r.tempValue << ", ";
    PrintTo(r.compensation, os);
    *os << ", ";
    PrintTo(r.unit, os);
    *os << "}";
}
