#pragma once
// The reading log's columns; row 0 holds the headings. The Temp column exists
// in pH mode only.

#include "meter/MeasureMode.h"

namespace logcol {
inline constexpr int sn = 0;
inline constexpr int date = 1;
inline constexpr int time = 2;
inline constexpr int measure = 3;
inline constexpr int temp = 4;
// How many columns the log has in the mode.
constexpr int count(MeasureMode mode)
{
    return mode == MeasureMode::Ph ? 5 : 4;
}
}  // namespace logcol
