#pragma once
// Where a logged value lands on the chart, in twips inside the surface: the
// plot area spans X 600..12600 and Y 8600 (bottom) to 600 (top). Nothing is
// clamped: values outside the scales land outside the plot area.

#include "meter/MeasureMode.h"

#include <cstdint>

namespace chartmap {

inline constexpr double plotLeft = 600;
inline constexpr double plotRight = 12600;
inline constexpr double plotTop = 600;
inline constexpr double plotBottom = 8600;
// The time axis covers 30 x timeScale seconds.
inline constexpr double spanSeconds = 30;

// t and start in seconds counted on one time line (the run's days included).
constexpr double timeX(double t, double startSeconds, std::int32_t timeScale)
{
    return plotLeft + (t - startSeconds) * 400.0 / timeScale;
}
// pH -1..15.
constexpr double phY(double ph)
{
    return plotBottom - (ph + 1) * 500;
}
// mV -2000..2000.
constexpr double mvY(double mv)
{
    return 4600 - 2 * mv;
}
// Degrees 0..100, in the unit the cell shows.
constexpr double tempY(double degrees)
{
    return plotBottom - degrees * 80;
}
// The reading's Y in the measuring mode.
constexpr double readingY(MeasureMode mode, double value)
{
    return mode == MeasureMode::Ph ? phY(value) : mvY(value);
}

}  // namespace chartmap
