#include "meter/Frame.h"

#include "meter/FrameLayout.h"

#include <algorithm>

namespace {
using namespace framelayout;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}
}  // namespace

std::optional<QString> extractFrameBody(QStringView taken)
{
    // From the newest ">" back: the first one with "<" and eight digits before it.
    for (qsizetype end = taken.lastIndexOf(u'>'); end >= frameLength - 1;
         end = taken.lastIndexOf(u'>', end - 1)) {
        const QStringView frame = taken.sliced(end - (frameLength - 1), frameLength);
        const QStringView body = frame.sliced(1, frameLength - 2);
        if (frame.front() == u'<' &&
            std::all_of(body.begin(), body.end(), [](QChar c) { return hexDigit(c) >= 0; }))
            return body.toString();
    }
    return std::nullopt;
}

std::int16_t hexField(QStringView field)
{
    std::uint16_t value = 0;
    for (const QChar c : field) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        value = static_cast<std::uint16_t>((value << 4) | digit);
    }
    return static_cast<std::int16_t>(value);
}

Reading decodeBody(QStringView body)
{
    Reading r;
    int w = hexField(body.first(std::min<qsizetype>(4, body.size())));
    if (w > phBit) {
        r.mode = MeasureMode::Ph;
        w -= phBit + signOffset;
    } else {
        r.mode = MeasureMode::Mv;
        w -= signOffset;
    }
    // The resolution is the word's 0x2000 bit: after the offset it is set from
    // hundredthsBit - signOffset on, so 0.00 pH and negative pH in hundredths
    // read as hundredths.
    if (w >= hundredthsTest) {
        r.resolution = Resolution::Hundredths;
        w -= hundredthsBit;
    }
    r.value = w;

    int t = body.size() > 4 ? hexField(body.sliced(4, std::min<qsizetype>(4, body.size() - 4))) : 0;
    // Manual compensation is the word's 0x4000 bit, so 16384 itself is 0.0 deg C
    // (MTC), not the 1433.6 deg C (ATC) a test above 16384 would make of it.
    if (t >= manualTest) {
        r.compensation = Compensation::Manual;
        t -= manualBit;
    }
    if (t > celsiusTest) {
        r.unit = TempUnit::Celsius;
        t -= celsiusBit;
    }
    r.tempValue = static_cast<std::int16_t>(t);
    return r;
}
