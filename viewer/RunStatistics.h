#pragma once
// The figures of a run or of a stretch of it: count, extremes, mean, spread,
// drift, first and last reading, longest gap.

#include "viewer/JournalReader.h"

#include <cstdint>
#include <optional>
#include <span>

struct RunStatistics {
    std::int64_t count = 0;
    std::uint8_t decimals = 0;  // the most digits after the point any of its readings was given with
    double min = 0;
    double max = 0;
    double mean = 0;
    double deviation = 0;                // sample standard deviation (n - 1); 0 for one reading
    std::optional<double> driftPerHour;  // least-squares slope; none before two distinct instants
    JournalRow first;
    JournalRow last;
    std::int64_t longestGap = 0;  // seconds between two readings in a row, the longest
    std::int64_t temperatureCount = 0;
    double temperatureMin = 0;
    double temperatureMax = 0;
    double temperatureMean = 0;
};

// The figures of rows given one at a time, in their order: a run's as its rows
// come, without going over them again. Welford's updates keep the precision
// with instants around 1.8e9 s and readings that hardly move.
class RunStatisticsSum {
public:
    void add(const JournalRow& row);
    RunStatistics result() const;
    std::int64_t count() const { return s_.count; }

private:
    RunStatistics s_;
    double meanY_ = 0, meanT_ = 0, m2y_ = 0, m2t_ = 0, cty_ = 0, sumTemp_ = 0;
    bool havePrevious_ = false;
    std::int64_t previousAt_ = 0;
};

// The figures of `rows`, in their order.
RunStatistics runStatistics(const RunRows& rows);
RunStatistics runStatistics(std::span<const JournalRow> rows);
// Of the rows whose instant lies in [from, to]: for a run's rows the instant
// on its time line, as the chart shows them.
RunStatistics spanStatistics(const RunRows& rows, double from, double to);
RunStatistics spanStatistics(std::span<const JournalRow> rows, double from, double to);

// The usual step between readings (the median), for telling a gap from the sampling interval.
std::int64_t typicalStep(const RunRows& rows);
std::int64_t typicalStep(std::span<const JournalRow> rows);
// A step longer than this is a gap: no reading came for a while.
double gapThreshold(std::int64_t typical);
