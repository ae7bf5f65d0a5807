#include "meter/Frame.h"

#include "meter/FrameLayout.h"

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
    const qsizetype end = taken.lastIndexOf(u'>');
    if (end < 0) return std::nullopt;
    const qsizetype start = taken.first(end).lastIndexOf(u'<');
    if (start < 0) return std::nullopt;
    // The body ends at the first ">" after the "<".
    const qsizetype close = taken.indexOf(u'>', start + 1);
    return taken.sliced(start + 1, close - start - 1).toString();
}

std::int16_t hexField(QStringView field)
{
    std::uint16_t value = 0;
    for (const QChar c : field) {
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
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
        r.measureMode = phMode;
        w -= phBit + signOffset;
    } else {
        r.measureMode = mvMode;
        w -= signOffset;
    }
    // The resolution is the word's 0x2000 bit: after the offset it is set from
    // hundredthsBit - signOffset on, so 0.00 pH and negative pH in hundredths
    // read as hundredths.
    if (w >= hundredthsTest) {
        r.hundredthsFlag = 1;
        w -= hundredthsBit;
    }
    r.value = w;

    int t = body.size() > 4 ? hexField(body.sliced(4, std::min<qsizetype>(4, body.size() - 4))) : 0;
    if (t > manualBit) {
        r.manualCompFlag = 1;
        t -= manualBit;
    }
    if (t > celsiusTest) {
        r.celsiusFlag = 1;
        t -= celsiusBit;
    }
    r.tempValue = static_cast<std::int16_t>(t);
    return r;
}
