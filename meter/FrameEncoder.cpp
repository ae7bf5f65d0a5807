#include "meter/FrameEncoder.h"

#include "meter/FrameLayout.h"

#include <cmath>
#include <limits>

namespace {
using namespace framelayout;

constexpr int wordMin = std::numeric_limits<std::int16_t>::min();
constexpr int wordMax = std::numeric_limits<std::int16_t>::max();

// Rounds to the nearest count; nothing when the value is not a number or is
// far outside any word.
std::optional<int> counts(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e6) return std::nullopt;
    return static_cast<int>(std::lround(value));
}

QByteArray hexWord(int word)
{
    return QByteArray::number(static_cast<unsigned>(word) & 0xFFFFu, 16).toUpper().rightJustified(4, '0');
}
}  // namespace

CountRange valueRange(MeasureMode mode, Resolution resolution)
{
    const bool ph = mode == MeasureMode::Ph;
    const bool hundredths = resolution == Resolution::Hundredths;
    // The word is 16384*[pH] + 2000 + 8192*[hundredths] + v, a signed 16-bit
    // number. The decoder calls it pH only above 16384, and after removing the
    // offset sees the 0x2000 bit from hundredthsTest on.
    const int base = (ph ? phBit : 0) + signOffset + (hundredths ? hundredthsBit : 0);
    int lo = wordMin - base;
    int hi = wordMax - base;
    if (ph)
        lo = std::max(lo, phBit + 1 - base);
    else
        hi = std::min(hi, phBit - base);
    if (hundredths)
        lo = std::max(lo, hundredthsTest - hundredthsBit);
    else
        hi = std::min(hi, hundredthsTest - 1);
    return {lo, hi};
}

CountRange tempRange(Compensation compensation, TempUnit unit)
{
    const bool manual = compensation == Compensation::Manual;
    const bool celsius = unit == TempUnit::Celsius;
    // The word is 16384*[manual] + 2048*[Celsius] + t. Manual from 16384 on;
    // Celsius when what is left is above 2000, and then 2048 comes off.
    const int base = (manual ? manualBit : 0) + (celsius ? celsiusBit : 0);
    int lo = wordMin - base;
    int hi = wordMax - base;
    if (manual)
        lo = std::max(lo, manualTest - base);
    else
        hi = std::min(hi, manualTest - 1 - base);
    if (celsius)
        lo = std::max(lo, celsiusTest + 1 - celsiusBit);
    else
        hi = std::min(hi, celsiusTest);
    return {lo, hi};
}

std::optional<Reading> readingOf(const MeterValues& values)
{
    const double scaled = values.mode == MeasureMode::Mv
                              ? values.mv
                              : values.ph * (values.resolution == Resolution::Hundredths ? 100 : 10);
    const auto value = counts(scaled);
    const auto temp = counts(values.tempC * 10);
    if (!value || !temp) return std::nullopt;
    Reading r;
    r.mode = values.mode;
    r.value = *value;
    r.resolution = values.resolution;
    r.compensation = values.compensation;
    r.unit = values.unit;
    if (!valueRange(r.mode, r.resolution).contains(r.value) ||
        !tempRange(r.compensation, r.unit).contains(*temp))
        return std::nullopt;
    r.tempValue = static_cast<std::int16_t>(*temp);
    return r;
}

std::optional<QByteArray> encodeFrame(const Reading& r)
{
    if (!valueRange(r.mode, r.resolution).contains(r.value) ||
        !tempRange(r.compensation, r.unit).contains(r.tempValue))
        return std::nullopt;
    const int readingWord =
        (r.isPh() ? phBit : 0) + signOffset + (r.inHundredths() ? hundredthsBit : 0) + r.value;
    const int tempWord = (r.manual() ? manualBit : 0) + (r.inCelsius() ? celsiusBit : 0) + r.tempValue;
    return '<' + hexWord(readingWord) + hexWord(tempWord) + '>';
}

std::optional<QByteArray> encodeFrame(const MeterValues& values)
{
    const auto reading = readingOf(values);
    if (!reading) return std::nullopt;
    return encodeFrame(*reading);
}
