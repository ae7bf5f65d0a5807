#include "viewer/RunTexts.h"

#include "base/LocalTime.h"
#include "viewer/RunStatistics.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace runtext {
QString unit(MeasureMode mode)
{
    return mode == MeasureMode::Ph ? u"pH"_qs : u"mV"_qs;
}

QString unit(TempUnit unit)
{
    return unit == TempUnit::Fahrenheit ? u"\u00B0F"_qs : u"\u00B0C"_qs;
}

double shown(double celsius, TempUnit unit)
{
    // As the meter and the log turn tenths of °C into °F.
    return unit == TempUnit::Fahrenheit ? celsius * 1.8 + 32 : celsius;
}

QString temperatureText(double celsius, TempUnit u, int decimals)
{
    return number(shown(celsius, u), decimals) + u' ' + unit(u);
}

QString readingText(const JournalRow& row, MeasureMode mode)
{
    QString text = u"SN "_qs + QString::number(row.sn) + u": "_qs + number(row.reading, row.decimals) + u' ' +
                   unit(mode);
    if (!std::isnan(row.temperature)) {
        text += u", "_qs +
                temperatureText(row.temperature, row.fahrenheit ? TempUnit::Fahrenheit : TempUnit::Celsius);
        if (row.compensation) text += *row.compensation == Compensation::Manual ? u" (MTC)"_qs : u" (ATC)"_qs;
    }
    return text + u", "_qs + instantText(row.at, row.offset);
}

QString instantText(std::int64_t at, std::int32_t offset)
{
    // "2026-12-24T14:05:09+01:00" without its offset, the T a space.
    QString text = QString::fromStdString(isoStamp(at, offset)).left(19);
    text[10] = u' ';
    return text;
}

QString durationText(std::int64_t seconds)
{
    if (seconds < 0) seconds = 0;
    const std::int64_t d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    if (d > 0) return QStringLiteral("%1 d %2 h %3 min").arg(d).arg(h).arg(m, 2, 10, QChar(u'0'));
    if (h > 0) return QStringLiteral("%1 h %2 min").arg(h).arg(m, 2, 10, QChar(u'0'));
    if (m > 0) return QStringLiteral("%1 min %2 s").arg(m).arg(s, 2, 10, QChar(u'0'));
    return QStringLiteral("%1 s").arg(s);
}

QString devicesText(const QStringList& devices)
{
    QStringList named;
    for (const QString& d : devices) {
        const QString text = d.isEmpty() ? u"not recorded"_qs : d;
        if (named.isEmpty() || named.back() != text) named.append(text);
    }
    return named.isEmpty() ? u"not recorded"_qs : named.join(u", then "_qs);
}

QString number(double value, int decimals)
{
    if (!std::isfinite(value)) return u"none"_qs;
    // Beyond any meter's: a few significant digits, never a line of them.
    if (std::abs(value) >= 1e9) return QString::number(value, 'g', 6);
    return QString::number(value, 'f', decimals);
}

const std::array<QString, figureCount>& figureNames()
{
    static const std::array<QString, figureCount> names{
        u"Readings"_qs,           u"Minimum"_qs,        u"Maximum"_qs,       u"Mean"_qs,
        u"Standard deviation"_qs, u"Drift per hour"_qs, u"First reading"_qs, u"Last reading"_qs,
        u"Longest gap"_qs,        u"Temperature"_qs};
    return names;
}

std::array<QString, figureCount> figureTexts(const RunStatistics& s, MeasureMode mode, TempUnit shownIn)
{
    const auto value = [mode](double v, int d) -> QString { return number(v, d) + u' ' + unit(mode); };
    std::array<QString, figureCount> t;
    t[0] = QString::number(s.count);
    if (s.count == 0) {
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = u"none"_qs;
        return t;
    }
    const int d = s.decimals;
    t[1] = value(s.min, d);
    t[2] = value(s.max, d);
    t[3] = value(s.mean, d + 2);
    t[4] = value(s.deviation, d + 2);
    t[5] = s.driftPerHour ? (*s.driftPerHour >= 0 ? u"+"_qs : QString()) + value(*s.driftPerHour, d + 2) +
                                u" per hour"_qs
                          : u"needs two instants"_qs;
    t[6] = value(s.first.reading, s.first.decimals) + u" at "_qs + instantText(s.first.at, s.first.offset);
    t[7] = value(s.last.reading, s.last.decimals) + u" at "_qs + instantText(s.last.at, s.last.offset);
    t[8] = s.count > 1 ? durationText(s.longestGap) : u"none"_qs;
    t[9] = s.temperatureCount == 0 ? u"none"_qs
                                   : number(shown(s.temperatureMin, shownIn), 1) + u" to "_qs +
                                         temperatureText(s.temperatureMax, shownIn) + u", mean "_qs +
                                         temperatureText(s.temperatureMean, shownIn, 2);
    return t;
}

QString title(const QString& fileName, MeasureMode mode, std::size_t readings, bool live)
{
    return fileName + u" \u2014 "_qs + unit(mode) + u", "_qs + QString::number(readings) + u" readings"_qs +
           (live ? u", running"_qs : QString());
}

QString note(const JournalRun& run, const QString& restarted)
{
    QStringList notes;
    if (!restarted.isEmpty())
        notes << QDir::toNativeSeparators(run.path) + u' ' + restarted +
                     u": it was read afresh, and what is shown is that file alone."_qs;
    if (run.deviceColumn && !run.devices.empty()) {
        QStringList devices;
        for (std::size_t i = 0; i < run.devices.size() && i < 5; ++i) devices << run.devices[i].device;
        notes << u"Device: "_qs + devicesText(devices) +
                     (run.devices.size() > 5 ? u", \u2026"_qs : QString()) + u'.';
    }
    if (!run.columnsNote.isEmpty())
        notes << u"This journal has other columns than Varnel writes: "_qs + run.columnsNote + u'.';
    if (run.skippedCount > 0) {
        QString text = QString::number(run.skippedCount) +
                       (run.skippedCount == 1 ? u" line could not be read and was skipped: "_qs
                                              : u" lines could not be read and were skipped: "_qs);
        QStringList lines;
        for (std::size_t i = 0; i < run.skipped.size() && i < 5; ++i)
            lines << u"line "_qs + QString::number(run.skipped[i].line) + u" ("_qs + run.skipped[i].reason +
                         u")"_qs;
        text += lines.join(u", "_qs);
        if (run.skippedCount > 5) text += u", \u2026"_qs;
        notes << text + u'.';
    }
    return notes.join(u' ');
}
}  // namespace runtext
