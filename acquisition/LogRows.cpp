#include "acquisition/LogRows.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::int64_t countsLimit = std::int64_t{1} << 27;
}  // namespace

void LogRows::append(const Reading& r)
{
    const std::size_t at = size();
    const std::int64_t epoch = at == 0 ? r.loggedAt : epoch_;
    const std::int64_t moment = r.loggedAt - epoch;
    if (moment < std::numeric_limits<std::int32_t>::min() ||
        moment > std::numeric_limits<std::int32_t>::max() || r.value <= -countsLimit ||
        r.value >= countsLimit)
        throw std::out_of_range("reading out of range");
    epoch_ = epoch;
    moments_.push_back(static_cast<std::int32_t>(moment));
    codes_.push_back(r.value * 16 + (r.inHundredths() ? 8 : 0) + (r.isPh() ? 4 : 0) +
                     (r.inCelsius() ? 2 : 0) + (r.manual() ? 1 : 0));
    temperatures_.push_back(r.tempValue);
    keepChange(offsets_, at, r.utcOffset);
    keepChange(aheads_, at, r.instant - r.loggedAt);
}

std::size_t LogRows::read(std::size_t first, std::span<Reading> out) const
{
    const std::size_t end = std::min(first + out.size(), moments_.size());
    if (end <= first) return 0;
    // The seldom-changing values are looked up once and followed along.
    const auto before = [](std::size_t i, const Change& c) {
        return i < static_cast<std::size_t>(c.fromIndex);
    };
    auto offset = std::upper_bound(offsets_.begin(), offsets_.end(), first, before);
    auto ahead = std::upper_bound(aheads_.begin(), aheads_.end(), first, before);
    for (std::size_t i = first; i < end; ++i) {
        while (offset != offsets_.end() && static_cast<std::size_t>(offset->fromIndex) <= i) ++offset;
        while (ahead != aheads_.end() && static_cast<std::size_t>(ahead->fromIndex) <= i) ++ahead;
        Reading& r = out[i - first];
        const std::int32_t code = codes_[i];
        r.loggedAt = epoch_ + moments_[i];
        r.utcOffset = static_cast<std::int32_t>(std::prev(offset)->value);
        r.instant = r.loggedAt + std::prev(ahead)->value;
        r.value = code >> 4;  // an arithmetic shift: negative counts stay negative
        r.resolution = (code & 8) != 0 ? Resolution::Hundredths : Resolution::Tenths;
        r.mode = (code & 4) != 0 ? MeasureMode::Ph : MeasureMode::Mv;
        r.unit = (code & 2) != 0 ? TempUnit::Celsius : TempUnit::Fahrenheit;
        r.compensation = (code & 1) != 0 ? Compensation::Manual : Compensation::Automatic;
        r.tempValue = temperatures_[i];
    }
    return end - first;
}

Reading LogRows::at(std::size_t index) const
{
    Reading r;
    if (read(index, std::span(&r, 1)) != 1) throw std::out_of_range("no reading at that index");
    return r;
}

void LogRows::dropFrom(std::size_t index)
{
    moments_.resize(std::min(index, moments_.size()));
    codes_.resize(moments_.size());
    temperatures_.resize(moments_.size());
    while (!offsets_.empty() && static_cast<std::size_t>(offsets_.back().fromIndex) >= index)
        offsets_.pop_back();
    while (!aheads_.empty() && static_cast<std::size_t>(aheads_.back().fromIndex) >= index)
        aheads_.pop_back();
}

std::size_t LogRows::storageBytes() const
{
    return moments_.capacity() * sizeof(std::int32_t) + codes_.capacity() * sizeof(std::int32_t) +
           temperatures_.capacity() * sizeof(std::int16_t) +
           (offsets_.capacity() + aheads_.capacity()) * sizeof(Change);
}

void LogRows::shrink()
{
    moments_.shrink_to_fit();
    codes_.shrink_to_fit();
    temperatures_.shrink_to_fit();
}

void LogRows::keepChange(std::vector<Change>& changes, std::size_t index, std::int64_t value)
{
    if (changes.empty() || changes.back().value != value)
        changes.push_back({static_cast<std::int64_t>(index), value});
}
