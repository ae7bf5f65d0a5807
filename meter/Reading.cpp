#include "meter/Reading.h"

#include <cmath>

int Reading::decimals() const
{
    if (!isPh()) return 0;
    return hundredthsFlag == 1 ? 2 : 1;
}

double Reading::measure() const
{
    // Counts over a power of ten, correctly rounded: the very number the cell's text reads as.
    static constexpr double scale[3] = {1, 10, 100};
    return value / scale[decimals()];
}

std::int32_t Reading::shownTemperatureTenths() const
{
    if (celsiusFlag == 1) return tempValue;
    // 1.8 x tenths + 320 never ends in a half, so rounding gives the shown digits.
    return static_cast<std::int32_t>(std::lround(tempValue * 1.8 + 320));
}
