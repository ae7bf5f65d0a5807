#include "viewer/RunRows.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr double readingScale = 1e5;
constexpr double temperatureScale = 100;
constexpr int offsetBits = 11;
constexpr int compensationAt = offsetBits, decimalsAt = offsetBits + 2, fahrenheitAt = offsetBits + 4;
constexpr std::uint16_t offsetMask = (1u << offsetBits) - 1;

std::uint16_t compensationBits(std::optional<Compensation> c)
{
    return !c ? 0 : *c == Compensation::Automatic ? 1 : 2;
}
}  // namespace

bool RunRows::storable(const JournalRow& r)
{
    return r.at >= 0 && r.at <= std::numeric_limits<std::uint32_t>::max() && r.sn >= 0 &&
           r.sn <= std::numeric_limits<std::uint32_t>::max() && std::abs(r.reading) <= 20000 &&
           (std::isnan(r.temperature) || std::abs(r.temperature) <= 300) && r.offset % 60 == 0 &&
           std::abs(r.offset / 60) < (1 << (offsetBits - 1)) && r.decimals <= 3;
}

JournalRow RunRows::operator[](std::size_t i) const
{
    const Packed& p = rows_[i];
    JournalRow r;
    r.at = p.at;
    r.sn = p.sn;
    // The quotient of two whole numbers is the double nearest the decimal,
    // as the journal's text read as a number is.
    r.reading = p.reading / readingScale;
    if (p.temperature != noTemperature) r.temperature = p.temperature / temperatureScale;
    const int minutes =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(p.details << (16 - offsetBits))) >>
        (16 - offsetBits);
    r.offset = minutes * 60;
    const std::uint16_t c = (p.details >> compensationAt) & 3;
    if (c != 0) r.compensation = c == 1 ? Compensation::Automatic : Compensation::Manual;
    r.decimals = static_cast<std::uint8_t>((p.details >> decimalsAt) & 3);
    r.fahrenheit = ((p.details >> fahrenheitAt) & 1) != 0;
    return r;
}

double RunRows::value(Trace trace, std::size_t i) const
{
    if (trace == Trace::Reading) return rows_[i].reading / readingScale;
    return hasTemperature(i) ? rows_[i].temperature / temperatureScale
                             : std::numeric_limits<double>::quiet_NaN();
}

std::int64_t RunRows::aheadAt(std::size_t i) const
{
    // Usually none or a few: the clock seldom steps back.
    std::size_t lo = 0, hi = ahead_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (ahead_[mid].row <= i)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo == 0 ? 0 : ahead_[lo - 1].ahead;
}

std::int64_t RunRows::timeLine(std::size_t i) const
{
    return static_cast<std::int64_t>(rows_[i].at) + aheadAt(i);
}

std::size_t RunRows::firstFrom(double at) const
{
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (static_cast<double>(timeLine(mid)) < at)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t RunRows::firstAfter(double at) const
{
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (static_cast<double>(timeLine(mid)) <= at)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t RunRows::summaries(std::size_t level) const
{
    return level >= 1 && level <= levels_.size() ? levels_[level - 1].size() : 0;
}

const RunRows::Summary& RunRows::summary(std::size_t level, std::size_t n) const
{
    return levels_.at(level - 1)[n];
}

void RunRows::push_back(const JournalRow& r)
{
    if (!storable(r)) throw std::invalid_argument("a row outside what a run's rows can hold");
    const std::size_t i = size();
    if (i > 0) {
        // The time line never runs back: a row before the one ahead of it takes its place on it.
        const std::int64_t before = timeLine(i - 1);
        const std::int64_t ahead = aheadAt(i);
        if (r.at + ahead < before) ahead_.push_back({i, before - r.at});
    }
    Packed p{};
    p.at = static_cast<std::uint32_t>(r.at);
    p.sn = static_cast<std::uint32_t>(r.sn);
    p.reading = static_cast<std::int32_t>(std::llround(r.reading * readingScale));
    p.temperature = std::isnan(r.temperature)
                        ? noTemperature
                        : static_cast<std::int16_t>(std::lround(r.temperature * temperatureScale));
    p.details = static_cast<std::uint16_t>((static_cast<std::uint16_t>(r.offset / 60) & offsetMask) |
                                           (compensationBits(r.compensation) << compensationAt) |
                                           (std::min<std::uint16_t>(r.decimals, 3) << decimalsAt) |
                                           ((r.fahrenheit ? 1u : 0u) << fahrenheitAt));
    rows_.push_back(p);
    summarize(i);
}

void RunRows::clear()
{
    rows_.clear();
    ahead_.clear();
    levels_.clear();
    open_.clear();
    openFirst_.clear();
}

void RunRows::summarize(std::size_t row)
{
    // The row as a summary of itself, folded into the open summary of level 1.
    Summary one;
    const auto index = static_cast<std::uint32_t>(row);
    one.low[0] = one.high[0] = index;
    const bool temperature = hasTemperature(row);
    one.low[1] = one.high[1] = temperature ? index : none;
    one.missing = !temperature;
    fold(1, one, row);
}

void RunRows::fold(std::size_t level, const Summary& child, std::size_t childFirst)
{
    if (open_.size() < level) {
        open_.resize(level);
        openFirst_.resize(level);
        levels_.resize(level);
    }
    Summary& s = open_[level - 1];
    const std::size_t span = [level] {
        std::size_t n = 1;
        for (std::size_t l = 0; l < level; ++l) n *= fanout;
        return n;
    }();
    const std::size_t childSpan = span / fanout;
    if (childFirst % span == 0) {
        s = child;
        openFirst_[level - 1] = childFirst;
    } else {
        const std::int64_t step = timeLine(childFirst) - timeLine(childFirst - 1);
        s.longestStep = std::max({s.longestStep, child.longestStep,
                                  static_cast<std::uint32_t>(std::min<std::int64_t>(step, none))});
        s.missing = s.missing || child.missing;
        const auto key = [this](std::size_t trace, std::uint32_t r) -> std::int32_t {
            return trace == 0 ? readingKey(r) : temperatureKey(r);
        };
        for (std::size_t t = 0; t < 2; ++t) {
            if (child.low[t] == none) continue;
            // Strictly: the first of equal extremes stays.
            if (s.low[t] == none || key(t, child.low[t]) < key(t, s.low[t])) s.low[t] = child.low[t];
            if (s.high[t] == none || key(t, child.high[t]) > key(t, s.high[t])) s.high[t] = child.high[t];
        }
    }
    if ((childFirst + childSpan) % span != 0) return;
    // Complete: kept, and folded into the level above.
    const Summary complete = s;  // the fold above may move the open summaries
    levels_[level - 1].push_back(complete);
    fold(level + 1, complete, openFirst_[level - 1]);
}
