#include "acquisition/JournalFormat.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/ReadingText.h"
#include "base/LocalTime.h"
#include "meter/Reading.h"

#include <QDate>
#include <QStandardPaths>
#include <QTime>

#include <cmath>

namespace {
constexpr char16_t namePattern[] = u"yyyy-MM-dd_HH-mm-ss";
constexpr qsizetype nameStampLength = 19;
}  // namespace

namespace journal {
int digits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

QByteArray bom()
{
    return QByteArray(byteOrderMark.data(), static_cast<qsizetype>(byteOrderMark.size()));
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QStringList headings(MeasureMode mode)
{
    const bool ph = mode == MeasureMode::Ph;
    QStringList h{text(snHeading), text(dateHeading), text(timeHeading), text(measureHeading)};
    if (ph) h << text(tempHeading);
    h << text(loggedAtHeading) << text(ph ? phReadingHeading : mvReadingHeading);
    if (ph) h << text(celsiusHeading) << text(compensationHeading);
    return h << text(deviceHeading) << text(fingerprintHeading);
}

QByteArray csvLine(const QStringList& fields)
{
    return csvText(fields) + QByteArray(lineEnd.data(), static_cast<qsizetype>(lineEnd.size()));
}

QByteArray chainedLine(const QStringList& fields, QByteArray& last)
{
    // One record a line, as every reader of the file splits them: a line end
    // inside a field (a note of several lines) is written as a space.
    QStringList oneLine = fields;
    for (QString& f : oneLine)
        if (f.contains(u'\n') || f.contains(u'\r'))
            f.replace(u"\r\n"_qs, u" "_qs).replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray text = csvText(oneLine) + ',';
    last = fingerprint::next(last, text);
    return text + last + QByteArray(lineEnd.data(), static_cast<qsizetype>(lineEnd.size()));
}

QByteArray csvText(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        if (i > 0) line += u',';
        const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n');
        if (!quote) {
            line += f;
            continue;
        }
        line += u'"';
        for (const QChar c : f) {
            if (c == u'"') line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line.toUtf8();
}

QStringList numbers(const Reading& r)
{
    QStringList fields{logtext::measureNumber(r)};
    if (!r.isPh()) return fields;
    return fields << logtext::tenthsText(r.tempValue) << logtext::compensationText(r);
}

QString stampText(std::int64_t at, std::int32_t offset)
{
    return QString::fromStdString(isoStamp(at, offset));
}

std::optional<Stamp> parseStamp(std::string_view text)
{
    text = trimmed(text);
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    if (!QDate::isValid(year, month, day)) return std::nullopt;
    const std::string_view zone = text.substr(19);
    const std::int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    Stamp s;
    if (zone == "Z") {
        s.offset = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const int h = digits(zone, 1, 2), m = digits(zone, 4, 2);
        if (h < 0 || h > 18 || m < 0 || m > 59) return std::nullopt;
        s.offset = (zone[0] == '-' ? -1 : 1) * (h * 3600 + m * 60);
    } else if (zone.empty()) {
        const QDateTime here(QDate(year, month, day), QTime(hour, minute, second));
        if (!here.isValid()) return std::nullopt;
        s.offset = here.offsetFromUtc();
    } else {
        return std::nullopt;
    }
    s.at = local - s.offset;
    return s;
}

QString offsetText(std::int32_t offset)
{
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return (offset < 0 ? u"-"_qs : u"+"_qs) + QStringLiteral("%1:%2")
                                                  .arg(minutes / 60, 2, 10, QChar(u'0'))
                                                  .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString fileName(const QDateTime& start, MeasureMode mode, int copy)
{
    QString name = start.toString(namePattern) + (mode == MeasureMode::Ph ? u"_pH" : u"_mV");
    if (copy > 1) name += u'_' + QString::number(copy);
    return name + u".csv";
}

NameParts parseFileName(const QString& name)
{
    NameParts parts;
    parts.start = QDateTime::fromString(name.left(nameStampLength), namePattern);
    if (name.contains(u"_mV"))
        parts.mode = MeasureMode::Mv;
    else if (name.contains(u"_pH"))
        parts.mode = MeasureMode::Ph;
    return parts;
}

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/runs";
}

QString eventsPath(const QString& journalPath)
{
    QString path = journalPath;
    if (path.endsWith(u".csv", Qt::CaseInsensitive)) path.chop(4);
    return path + u".events.csv";
}

bool isEventsFile(const QString& name)
{
    return name.endsWith(u".events.csv", Qt::CaseInsensitive);
}

QStringList eventHeadings()
{
    return {u"No."_qs, u"At"_qs, u"Event"_qs, u"Details"_qs, u"Readings"_qs, text(fingerprintHeading)};
}

QString limitText(const std::optional<double>& limit, MeasureMode mode)
{
    if (!limit) return u"none"_qs;
    return QString::number(*limit, 'g', 12) + (mode == MeasureMode::Ph ? u" pH"_qs : u" mV"_qs);
}

std::optional<double> parseLimit(const QString& text, bool* known)
{
    if (known) *known = true;
    const QString t = text.trimmed();
    if (t == u"none") return std::nullopt;
    const QString number = t.endsWith(u" pH") || t.endsWith(u" mV") ? t.chopped(3) : t;
    bool ok = false;
    const double value = number.toDouble(&ok);  // always "." as the point, as written
    if (ok && std::isfinite(value)) return value;
    if (known) *known = false;
    return std::nullopt;
}
}  // namespace journal
