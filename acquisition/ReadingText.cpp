#include "acquisition/ReadingText.h"

#include "acquisition/LogColumns.h"
#include "base/LocalTime.h"
#include "meter/Reading.h"

#include <cstdio>

namespace {
LocalTime localTime(const Reading& r)
{
    return ::localTime(r.loggedAt, r.utcOffset);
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
QString cellText(const Reading& r, std::int64_t row, int col)
{
    switch (col) {
        case logcol::sn:
            return QString::number(row);
        case logcol::date:
            return dateText(r);
        case logcol::time:
            return timeText(r);
        case logcol::measure:
            return measureText(r);
        case logcol::temp:
            return r.isPh() ? tempText(r) : QString();
        default:
            return {};
    }
}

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
    return tenthsText(r.shownTemperatureTenths()) + (r.inCelsius() ? u"\u00B0C"_qs : u"\u00B0F"_qs) + u'(' +
           compensationText(r) + u')';
}

QString compensationText(const Reading& r)
{
    return r.manual() ? u"MTC"_qs : u"ATC"_qs;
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

Reading stamped(Reading reading, const QDateTime& at, std::int64_t ahead)
{
    reading.loggedAt = at.toSecsSinceEpoch();
    reading.utcOffset = at.offsetFromUtc();
    reading.instant = reading.loggedAt + ahead;
    return reading;
}
}  // namespace logtext
