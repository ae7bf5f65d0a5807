#include "viewer/AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace {
double niceStep(double span, int count)
{
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

int stepDecimals(double step)
{
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}
}  // namespace

AxisTicks axisTicks(double low, double high, int count, int finestDecimals)
{
    AxisTicks ticks;
    const double span = high - low;
    if (!(span > 0) || !std::isfinite(span)) return ticks;
    ticks.step = std::max(niceStep(span, count), std::pow(10.0, -std::max(finestDecimals, 0)));
    ticks.decimals = stepDecimals(ticks.step);
    // Counted, not summed, so a long axis gathers no rounding.
    const double first = std::ceil(low / ticks.step);
    for (double n = first; n * ticks.step <= high + ticks.step * 1e-9 && ticks.values.size() < 1000; ++n) {
        const double v = n * ticks.step;
        ticks.values.push_back(std::abs(v) < ticks.step * 1e-6 ? 0.0 : v);
    }
    return ticks;
}
