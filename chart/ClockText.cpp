#include "chart/ClockText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace clocktext {
namespace {
// Beyond this a count of seconds no longer splits into exact whole pieces.
constexpr double largestSplittable = 1e15;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

double leadingNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i])) ++i;

    std::string number;  // ASCII copy for from_chars; short cell texts stay in the small buffer
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < n && isDigit(text[i]); ++i) {
        number += static_cast<char>(text[i].unicode());
        anyDigit = true;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; i < n && isDigit(text[i]); ++i) {
            number += static_cast<char>(text[i].unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0;

    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Hundreds of digits: the value is beyond a double, and the caller's
        // finite check reports it.
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return value;
}
}  // namespace

ClockResult parseClockText(QStringView text)
{
    const qsizetype first = text.indexOf(u':');
    if (first < 0) return {{}, ClockError::InvalidArgument};
    const qsizetype second = text.indexOf(u':', first + 1);
    if (second < 0) return {{}, ClockError::InvalidArgument};
    // The position of the second ":" is kept in eight bits.
    if (second + 1 > std::numeric_limits<std::uint8_t>::max()) return {{}, ClockError::Overflow};

    ClockParts parts;
    parts.hours = leadingNumber(text.first(first));
    parts.minutes = leadingNumber(text.sliced(first + 1, second - first - 1));
    const QStringView secondsText = text.sliced(second + 1);
    const double seconds =
        std::nearbyint(leadingNumber(secondsText.first(std::min<qsizetype>(2, secondsText.size()))));
    if (!(seconds >= 0 && seconds <= 255)) return {{}, ClockError::Overflow};
    parts.seconds = static_cast<std::uint8_t>(seconds);

    parts.clockSeconds = parts.hours * 3600 + parts.minutes * 60 + parts.seconds;
    if (parts.clockSeconds > secondsPerDay - 1) parts.clockSeconds -= secondsPerDay;
    return {parts, ClockError::None};
}

ClockResult splitSeconds(double seconds)
{
    double whole = std::nearbyint(seconds);
    if (!std::isfinite(whole) || std::fabs(whole) > largestSplittable) return {{}, ClockError::Overflow};
    // A negative time (a run that began before midnight, counted from the day
    // after) is the same clock time on the day before.
    if (whole < 0) whole += std::ceil(-whole / secondsPerDay) * secondsPerDay;

    const auto total = static_cast<std::int64_t>(whole);
    ClockParts parts;
    parts.hours = static_cast<double>(total / 3600);
    const std::int64_t rest = total % 3600;
    parts.minutes = static_cast<double>(rest / 60);
    parts.seconds = static_cast<std::uint8_t>(rest % 60);
    parts.clockSeconds = whole;
    return {parts, ClockError::None};
}

QString formatClockText(const ClockParts& parts)
{
    return QString::number(static_cast<std::int64_t>(parts.hours)) + u':' +
           QString::number(static_cast<std::int64_t>(parts.minutes)).rightJustified(2, u'0') + u':' +
           QString::number(parts.seconds).rightJustified(2, u'0');
}

const char* describe(ClockError error)
{
    switch (error) {
        case ClockError::None:
            return "no error";
        case ClockError::InvalidArgument:
            return "clock text without two \":\"";
        case ClockError::Overflow:
            return "clock seconds out of range";
    }
    return "unknown clock error";
}

}  // namespace clocktext
