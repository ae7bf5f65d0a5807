#include "JournalFiles.h"

#include "acquisition/JournalFormat.h"

#include <QFile>

#include <cmath>
#include <stdexcept>
#include <string_view>

using journal::text;

QString isoStamp(const QDateTime& at)
{
    const int offset = at.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return at.toString(u"yyyy-MM-ddTHH:mm:ss"_qs) + (offset < 0 ? u'-' : u'+') +
           QString::number(minutes / 60).rightJustified(2, u'0') + u':' +
           QString::number(minutes % 60).rightJustified(2, u'0');
}

QByteArray journalBytes(MeasureMode mode, const std::vector<TestReading>& readings, bool devices)
{
    const bool ph = mode == MeasureMode::Ph;
    QStringList heading{u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs};
    if (ph) heading << u"Temp"_qs;
    heading << text(journal::loggedAtHeading);
    if (ph)
        heading << text(journal::phReadingHeading) << text(journal::celsiusHeading)
                << text(journal::compensationHeading);
    else
        heading << text(journal::mvReadingHeading);
    if (devices) heading << text(journal::deviceHeading);
    QByteArray bytes = "\xEF\xBB\xBF" + journal::csvLine(heading);
    int sn = 0;
    for (const TestReading& r : readings) {
        const QString measure = ph ? QString::number(r.value, 'f', r.decimals) + u" pH"_qs
                                   : QString::number(r.value, 'f', 0) + u" mV"_qs;
        QStringList fields{QString::number(++sn), r.at.toString(u"MM-dd"_qs), r.at.toString(u"HH:mm:ss"_qs),
                           measure};
        QString temp;
        if (ph) {
            const double shown = r.fahrenheit ? r.celsius * 1.8 + 32 : r.celsius;
            temp = QString::number(shown, 'f', 1) + (r.fahrenheit ? u"\u00B0F("_qs : u"\u00B0C("_qs) +
                   (r.manual ? u"MTC"_qs : u"ATC"_qs) + u')';
            fields << temp;
        }
        fields << isoStamp(r.at);
        fields << measure.first(measure.size() - 3);
        if (ph) fields << QString::number(r.celsius, 'f', 1) << (r.manual ? u"MTC"_qs : u"ATC"_qs);
        if (devices) fields << r.device;
        bytes += journal::csvLine(fields);
    }
    return bytes;
}

std::vector<TestReading> drifting(const QDateTime& start, int count, int step)
{
    std::vector<TestReading> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double hours = i * step / 3600.0;
        const double wobble = std::round(std::sin(i * 0.7) * 2) / 100.0;
        out.push_back({start.addSecs(static_cast<qint64>(i) * step),
                       std::round((7.0 + 0.05 * hours) * 100) / 100 + wobble,
                       std::round((25.0 + std::cos(i * 0.3)) * 10) / 10, i % 7 == 0});
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
