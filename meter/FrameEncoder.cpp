#include "meter/FrameEncoder.h"

#include "meter/FrameLayout.h"

#include <cmath>
#include <limits>

namespace {
using namespace framelayout;

constexpr int wordMin = std::numeric_limits<std::int16_t>::min();
constexpr int wordMax = std::numeric_limits<std::int16_t>::max();

bool isFlag(int f)
{
    return f == 0 || f == 1;
}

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

CountRange valueRange(int measureMode, int hundredthsFlag)
{
    // The word is 16384*[pH] + 2000 + 8192*[hundredths] + v, a signed 16-bit
    // number. The decoder calls it pH only above 16384, and after removing the
    // offset sees the 0x2000 bit from hundredthsTest on.
    const int base = (measureMode == phMode ? phBit : 0) + signOffset + (hundredthsFlag ? hundredthsBit : 0);
    int lo = wordMin - base;
    int hi = wordMax - base;
    if (measureMode == phMode)
        lo = std::max(lo, phBit + 1 - base);
    else
        hi = std::min(hi, phBit - base);
    if (hundredthsFlag)
        lo = std::max(lo, hundredthsTest - hundredthsBit);
    else
        hi = std::min(hi, hundredthsTest - 1);
    return {lo, hi};
}

CountRange tempRange(int manualCompFlag, int celsiusFlag)
{
    // The word is 16384*[manual] + 2048*[Celsius] + t. Manual only above 16384;
    // Celsius when what is left is above 2000, and then 2048 comes off.
    const int base = (manualCompFlag ? manualBit : 0) + (celsiusFlag ? celsiusBit : 0);
    int lo = wordMin - base;
    int hi = wordMax - base;
    if (manualCompFlag)
        lo = std::max(lo, manualBit + 1 - base);
    else
        hi = std::min(hi, manualBit - base);
    if (celsiusFlag)
        lo = std::max(lo, celsiusTest + 1 - celsiusBit);
    else
        hi = std::min(hi, celsiusTest);
    return {lo, hi};
}

std::optional<Reading> readingOf(const MeterValues& values)
{
    if (!isFlag(values.measureMode)) return std::nullopt;
    const double scaled =
        values.measureMode == mvMode ? values.mv : values.ph * (values.hundredths ? 100 : 10);
    const auto value = counts(scaled);
    const auto temp = counts(values.tempC * 10);
    if (!value || !temp) return std::nullopt;
    Reading r;
    r.measureMode = values.measureMode;
    r.value = *value;
    r.hundredthsFlag = values.hundredths ? 1 : 0;
    r.manualCompFlag = values.manualComp ? 1 : 0;
    r.celsiusFlag = values.celsius ? 1 : 0;
    if (!valueRange(r.measureMode, r.hundredthsFlag).contains(r.value) ||
        !tempRange(r.manualCompFlag, r.celsiusFlag).contains(*temp))
        return std::nullopt;
    r.tempValue = static_cast<std::int16_t>(*temp);
    return r;
}

std::optional<QByteArray> encodeFrame(const Reading& r)
{
    if (!isFlag(r.measureMode) || !isFlag(r.hundredthsFlag) || !isFlag(r.manualCompFlag) ||
        !isFlag(r.celsiusFlag))
        return std::nullopt;
    if (!valueRange(r.measureMode, r.hundredthsFlag).contains(r.value) ||
        !tempRange(r.manualCompFlag, r.celsiusFlag).contains(r.tempValue))
        return std::nullopt;
    const int readingWord =
        (r.measureMode == phMode ? phBit : 0) + signOffset + (r.hundredthsFlag ? hundredthsBit : 0) + r.value;
    const int tempWord = (r.manualCompFlag ? manualBit : 0) + (r.celsiusFlag ? celsiusBit : 0) + r.tempValue;
    return '<' + hexWord(readingWord) + hexWord(tempWord) + '>';
}

std::optional<QByteArray> encodeFrame(const MeterValues& values)
{
    const auto reading = readingOf(values);
    if (!reading) return std::nullopt;
    return encodeFrame(*reading);
}
