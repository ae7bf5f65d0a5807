#pragma once
// Where a chart axis puts its labels: steps of 1, 2 or 5 times a power of ten,
// never finer than the readings were given, so that no label shows a digit the
// meter did not.

#include <vector>

struct AxisTicks {
    double step = 1;
    int decimals = 0;            // the labels' digits after the point
    std::vector<double> values;  // from the lowest in range up
};

// About `count` labels between `low` and `high`, no step finer than `finestDecimals` allow.
AxisTicks axisTicks(double low, double high, int count, int finestDecimals);
