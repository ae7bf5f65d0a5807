#include "meter/Reading.h"

double Reading::measure() const
{
    // Counts over a power of ten, correctly rounded: the very number the cell's text reads as.
    static constexpr double scale[3] = {1, 10, 100};
    return value / scale[decimals()];
}
