#include "chart/TimeLabels.h"

#include "chart/ClockText.h"

namespace timelabels {
namespace {
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// The local wall-clock reading of an instant, date first, for comparing.
std::pair<QDate, QTime> wall(const QDateTime& at)
{
    return {at.date(), at.time()};
}
}  // namespace

std::array<QString, count> timeLabels(const QString& first, const QDateTime& start, std::int32_t timeScale)
{
    std::array<QString, count> labels;
    labels[0] = first;
    const QDateTime origin = start.toLocalTime();
    const std::int64_t step = std::int64_t{5} * timeScale;
    const bool days = 30.0 * timeScale > secondsPerDay;
    QDateTime before = origin;
    int zonedOffset = 0;
    bool zoned = false;
    for (int i = 1; i < count; ++i) {
        const QDateTime at = origin.addSecs(step * i);
        const QTime time = at.time();
        QString text;
        if (days) {
            text = u'd' + QString::number(origin.date().daysTo(at.date())) + u' ' + twoDigits(time.hour()) +
                   u':' + twoDigits(time.minute());
        } else {
            const qint64 dayLater = before.date().daysTo(at.date());
            text = QString::number(time.hour() + 24 * dayLater) + u':' + twoDigits(time.minute()) + u':' +
                   twoDigits(time.second());
        }
        if (!(wall(before) < wall(at))) {
            zoned = true;
            zonedOffset = at.offsetFromUtc();
        }
        if (zoned && at.offsetFromUtc() == zonedOffset) text += u' ' + at.timeZoneAbbreviation();
        labels[i] = text;
        before = at;
    }
    return labels;
}

}  // namespace timelabels
