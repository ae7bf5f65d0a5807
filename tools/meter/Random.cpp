#include "tools/meter/Random.h"

#include <cmath>
#include <numbers>

double Random::uniform()
{
    // 53 random bits: every double in [0, 1) on the grid, the same everywhere.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int Random::below(int n)
{
    return static_cast<int>(uniform() * n);
}

double Random::gauss()
{
    // Box-Muller, one of the pair; the library's normal_distribution differs
    // between implementations.
    const double u1 = 1.0 - uniform();  // (0, 1]: the logarithm stays finite
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}
