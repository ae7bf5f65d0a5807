#include "chart/RunDays.h"

namespace rundays {
namespace {
int twoDigits(QChar tens, QChar units)
{
    if (tens < u'0' || tens > u'9' || units < u'0' || units > u'9') return -1;
    return (tens.unicode() - u'0') * 10 + (units.unicode() - u'0');
}
}  // namespace

std::optional<MonthDay> parseDateCell(QStringView text)
{
    if (text.size() != 5 || text[2] != u'-') return std::nullopt;
    const MonthDay date{twoDigits(text[0], text[1]), twoDigits(text[3], text[4])};
    // 2000 is a leap year, so every month and day that a calendar has passes.
    if (!QDate::isValid(2000, date.month, date.day)) return std::nullopt;
    return date;
}

std::int64_t daysSince(const MonthDay& date, const QDate& startDay)
{
    // Leap years come at most eight years apart (across a century's end).
    for (int year = startDay.year(); year <= startDay.year() + 8; ++year) {
        const QDate candidate(year, date.month, date.day);
        if (candidate.isValid() && candidate >= startDay) return startDay.daysTo(candidate);
    }
    return 0;  // unreachable for a valid month and day
}

}  // namespace rundays
