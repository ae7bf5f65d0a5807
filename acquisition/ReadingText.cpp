#include "acquisition/ReadingText.h"

#include "meter/Reading.h"

#include <cstdio>

namespace {
// A local moment's calendar and clock pieces, worked out by hand: QDateTime's
// pattern formatting goes through the locale and costs several times the rest
// of a row, and a million rows are exported or journalled at once.
struct LocalTime {
    int year, month, day, hour, minute, second;
};

LocalTime localTime(const Reading& r)
{
    constexpr std::int64_t daySeconds = 24 * 60 * 60;
    const std::int64_t local = r.loggedAt + r.utcOffset;
    const std::int64_t days = local >= 0 ? local / daySeconds : -((-local + daySeconds - 1) / daySeconds);
    const auto second = static_cast<int>(local - days * daySeconds);
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const auto year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day, second / 3600, second / 60 % 60, second % 60};
}

// "#0.00" / "#0.0" of counts over 10^decimals: at least one digit before the
// point, no grouping, "." always; a value that is zero shows without a sign.
QString fixed(std::int64_t counts, int decimals)
{
    if (decimals == 0) return QString::number(counts);
    const std::int64_t scale = decimals == 2 ? 100 : 10;
    const std::int64_t whole = counts < 0 ? -counts : counts;
    QString fraction = QString::number(whole % scale);
    if (fraction.size() < decimals) fraction.prepend(u'0');
    return (counts < 0 ? u"-"_qs : QString()) + QString::number(whole / scale) + u'.' + fraction;
}
}  // namespace

namespace logtext {
QString measureText(const Reading& r)
{
    return measureNumber(r) + (r.isPh() ? u" pH"_qs : u" mV"_qs);
}

QString measureNumber(const Reading& r)
{
    return fixed(r.value, r.decimals());
}

QString tempText(const Reading& r)
{
    return tenthsText(r.shownTemperatureTenths()) + (r.celsiusFlag == 1 ? u"\u00B0C"_qs : u"\u00B0F"_qs) +
           u'(' + compensationText(r) + u')';
}

QString compensationText(const Reading& r)
{
    return r.manualCompFlag == 1 ? u"MTC"_qs : u"ATC"_qs;
}

QString tenthsText(std::int32_t tenths)
{
    return fixed(tenths, 1);
}

QString dateText(const Reading& r)
{
    const LocalTime t = localTime(r);
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%02d-%02d", t.month, t.day);
    return QString::fromLatin1(text, n);
}

QString timeText(const Reading& r)
{
    const LocalTime t = localTime(r);
    char text[12];
    const int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return QString::fromLatin1(text, n);
}

QString stampText(const Reading& r)
{
    const LocalTime t = localTime(r);
    const int minutes = (r.utcOffset < 0 ? -r.utcOffset : r.utcOffset) / 60;
    char text[40];
    const int n =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second, r.utcOffset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return QString::fromLatin1(text, n);
}

Reading stamped(Reading reading, const QDateTime& at, std::int64_t ahead)
{
    reading.loggedAt = at.toSecsSinceEpoch();
    reading.utcOffset = at.offsetFromUtc();
    reading.instant = reading.loggedAt + ahead;
    return reading;
}
}  // namespace logtext
