#pragma once
// The reading log's columns; row 0 holds the headings. The Temp column exists
// in pH mode only.

namespace logcol {
inline constexpr int sn = 0;
inline constexpr int date = 1;
inline constexpr int time = 2;
inline constexpr int measure = 3;
inline constexpr int temp = 4;
}  // namespace logcol
