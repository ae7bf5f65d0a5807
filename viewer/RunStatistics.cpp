#include "viewer/RunStatistics.h"

#include "chart/GapRule.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

void RunStatisticsSum::add(const JournalRow& r)
{
    RunStatistics& s = s_;
    if (s.count == 0) {
        s.first = r;
        s.min = s.max = r.reading;
    }
    s.last = r;
    ++s.count;
    s.decimals = std::max(s.decimals, r.decimals);
    s.min = std::min(s.min, r.reading);
    s.max = std::max(s.max, r.reading);
    const double n = static_cast<double>(s.count);
    const double t = static_cast<double>(r.at - s.first.at);
    const double dt = t - meanT_;
    const double dy = r.reading - meanY_;
    meanT_ += dt / n;
    meanY_ += dy / n;
    m2t_ += dt * (t - meanT_);
    m2y_ += dy * (r.reading - meanY_);
    cty_ += dt * (r.reading - meanY_);
    if (!std::isnan(r.temperature)) {
        if (s.temperatureCount == 0) s.temperatureMin = s.temperatureMax = r.temperature;
        ++s.temperatureCount;
        s.temperatureMin = std::min(s.temperatureMin, r.temperature);
        s.temperatureMax = std::max(s.temperatureMax, r.temperature);
        sumTemp_ += r.temperature;
    }
    if (havePrevious_) s.longestGap = std::max(s.longestGap, r.at - previousAt_);
    previousAt_ = r.at;
    havePrevious_ = true;
}

RunStatistics RunStatisticsSum::result() const
{
    RunStatistics s = s_;
    if (s.count == 0) return s;
    const double n = static_cast<double>(s.count);
    s.mean = meanY_;
    if (s.temperatureCount > 0) s.temperatureMean = sumTemp_ / static_cast<double>(s.temperatureCount);
    s.deviation = s.count > 1 ? std::sqrt(std::max(0.0, m2y_) / (n - 1)) : 0;
    if (m2t_ > 0) s.driftPerHour = cty_ / m2t_ * 3600;
    return s;
}

namespace {
template <typename Rows>
RunStatistics allOf(const Rows& rows)
{
    RunStatisticsSum sum;
    for (const JournalRow r : rows) sum.add(r);
    return sum.result();
}

// The median of the positive steps, counted by length: a run has few lengths.
template <typename Rows>
std::int64_t medianStep(const Rows& rows)
{
    std::map<std::int64_t, std::int64_t> counts;
    std::int64_t steps = 0;
    bool first = true;
    std::int64_t before = 0;
    for (const JournalRow r : rows) {
        if (!first && r.at > before) {
            ++counts[r.at - before];
            ++steps;
        }
        before = r.at;
        first = false;
    }
    if (steps == 0) return 1;
    std::int64_t seen = 0;
    for (const auto& [step, count] : counts) {
        seen += count;
        if (seen > steps / 2) return step;
    }
    return counts.rbegin()->first;
}
}  // namespace

RunStatistics runStatistics(const RunRows& rows)
{
    return allOf(rows);
}

RunStatistics runStatistics(std::span<const JournalRow> rows)
{
    return allOf(rows);
}

RunStatistics spanStatistics(const RunRows& rows, double from, double to)
{
    RunStatisticsSum sum;
    for (std::size_t i = rows.firstFrom(from), end = rows.firstAfter(to); i < end; ++i) sum.add(rows[i]);
    return sum.result();
}

RunStatistics spanStatistics(std::span<const JournalRow> rows, double from, double to)
{
    RunStatisticsSum sum;
    for (const JournalRow& r : rows) {
        const double at = static_cast<double>(r.at);
        if (at >= from && at <= to) sum.add(r);
    }
    return sum.result();
}

std::int64_t typicalStep(const RunRows& rows)
{
    return medianStep(rows);
}

std::int64_t typicalStep(std::span<const JournalRow> rows)
{
    return medianStep(rows);
}

double gapThreshold(std::int64_t typical)
{
    return gaprule::longestStep(static_cast<double>(typical), static_cast<double>(typical));
}
