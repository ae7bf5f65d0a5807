// The chart's clock texts on arbitrary input: text to seconds and seconds back
// to text, the window's conversions through its state, and the leading-number
// read of the log's cells. Errors come back as values or the documented
// exceptions; a time of the day survives the way there and back.

#include "FuzzCheck.h"
#include "chart/ClockConversions.h"
#include "chart/ClockText.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const clocktext::ClockResult parsed = clocktext::parseClockText(text);
    if (parsed.ok()) FUZZ_CHECK(!std::isnan(parsed.parts.clockSeconds));

    try {
        Time_Long(text);
    } catch (const std::invalid_argument&) {
    } catch (const std::overflow_error&) {
    }

    // Eight bytes as a number of seconds: any double, NaN and infinities included.
    if (size >= sizeof(double)) {
        double seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        const clocktext::ClockResult split = clocktext::splitSeconds(seconds);
        if (split.ok() && seconds >= 0 && seconds < secondsPerDay && seconds == std::floor(seconds)) {
            const QString back = clocktext::formatClockText(split.parts);
            const clocktext::ClockResult again = clocktext::parseClockText(back);
            FUZZ_CHECK(again.ok());
            FUZZ_CHECK(again.parts.clockSeconds == seconds);
        }
        try {
            Long_Time(seconds);
        } catch (const std::overflow_error&) {
        }
    }
    return 0;
}
