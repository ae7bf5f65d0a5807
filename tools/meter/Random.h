#pragma once
// The meter's source of chance: one seeded generator whose numbers are the same
// on every platform and library, so a seed repeats a run exactly.

#include <cstdint>
#include <random>

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double uniform();
    // Uniform whole number in [0, n).
    int below(int n);
    // Standard normal.
    double gauss();

private:
    std::mt19937_64 engine_;  // its output sequence is fixed by the standard
};
