#include "viewer/RunExport.h"

#include "acquisition/JournalFormat.h"
#include "base/LocalTime.h"
#include "export/StagedFile.h"
#include "export/XlsxWorkbook.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// Days from 1899-12-30, the spreadsheet's day 0, to 1970-01-01.
constexpr double epochSerial = 25569;
// 1900-01-01 and 1900-03-01 counted from 1899-12-30.
constexpr double firstSerial = 2, marchFirstSerial = 61;

// A number with the digits it was given with: 25.0 stays "25.0", never "25".
QByteArray numberText(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// The digits of a temperature: the meter's tenths, or the hundredths a journal may give.
int temperatureDecimals(double celsius)
{
    return std::abs(celsius * 10 - std::round(celsius * 10)) > 1e-6 ? 2 : 1;
}

// A column's width in characters: its heading's and its longest value's, and a little room.
double widthFor(qsizetype longest)
{
    return static_cast<double>(std::min<qsizetype>(longest, 253)) + 2;
}

// "yyyy-mm-dd hh:mm:ss", as the date-time cells are shown.
constexpr qsizetype dateTimeWidth = 19;

QByteArray compensationText(std::optional<Compensation> c)
{
    if (!c) return {};
    return *c == Compensation::Manual ? "MTC" : "ATC";
}

// Rows between two looks at the cancel.
constexpr std::size_t progressStep = 4096;

std::optional<Error> cancelled()
{
    return Error{Error::Code::Cancelled, u"the export was cancelled"_qs};
}

// Counts the rows written; true when the operator cancelled.
bool stopAt(runexport::Progress* progress, std::size_t rows)
{
    if (!progress || rows % progressStep != 0) return false;
    progress->rows.store(static_cast<std::int64_t>(rows), std::memory_order_relaxed);
    return progress->cancel.load(std::memory_order_relaxed);
}

std::optional<Error> diskError(const QFile& file)
{
    return Error{Error::Code::Disk, u"the file could not be written: "_qs + file.errorString()};
}

std::optional<Error> saveCsv(const JournalRun& run, const QString& staging, runexport::Progress* progress)
{
    QFile file(staging);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return diskError(file);
    QByteArray bytes = journal::bom() + runexport::headings(run.mode).join(u',').toUtf8() + "\r\n";
    const bool ph = run.mode == MeasureMode::Ph;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        if (stopAt(progress, i)) return cancelled();
        const JournalRow& r = run.rows[i];
        const std::string stamp = isoStamp(r.at, r.offset);
        bytes += QByteArray::number(r.sn) + ',' +
                 QByteArray(stamp.data(), static_cast<qsizetype>(stamp.size())) + ',' +
                 numberText(r.reading, r.decimals);
        if (ph)
            bytes +=
                ',' +
                (std::isnan(r.temperature) ? QByteArray()
                                           : numberText(r.temperature, temperatureDecimals(r.temperature))) +
                ',' + compensationText(r.compensation);
        bytes += ',' + journal::offsetText(r.offset).toLatin1() + "\r\n";
        if (bytes.size() > (1 << 20)) {
            if (file.write(bytes) != bytes.size()) return diskError(file);
            bytes.clear();
        }
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) return diskError(file);
    file.close();
    if (file.error() != QFileDevice::NoError) return diskError(file);
    return std::nullopt;
}

class Sheets {
public:
    Sheets(XlsxWorkbook& book, const JournalRun& run, std::int64_t rowsPerSheet,
           runexport::Progress* progress)
        : book_(book), run_(run), rowsPerSheet_(rowsPerSheet), progress_(progress)
    {
    }

    std::optional<Error> readings()
    {
        const QStringList heads = runexport::headings(run_.mode);
        const bool ph = run_.mode == MeasureMode::Ph;
        std::int64_t row = rowsPerSheet_;  // a new sheet at the first reading
        int sheet = 0;
        for (std::size_t i = 0; i < run_.rows.size(); ++i) {
            if (stopAt(progress_, i)) return cancelled();
            const JournalRow& r = run_.rows[i];
            if (row == rowsPerSheet_) {
                ++sheet;
                const QByteArray name =
                    sheet == 1 ? QByteArray("Readings") : QByteArray("Readings " + QByteArray::number(sheet));
                if (auto e = book_.addSheet(name)) return e;
                if (auto e = headingRow(heads)) return e;
                row = 1;
            }
            const auto at = static_cast<std::uint32_t>(row);
            std::uint16_t c = 0;
            if (auto e = book_.writeNumber(at, c++, static_cast<double>(r.sn))) return e;
            if (auto e = dateTime(at, c++, r)) return e;
            if (auto e = book_.writeNumber(at, c++, r.reading, r.decimals)) return e;
            if (ph) {
                if (!std::isnan(r.temperature)) {
                    if (auto e = book_.writeNumber(at, c, r.temperature, temperatureDecimals(r.temperature)))
                        return e;
                }
                ++c;
                if (auto e = book_.writeString(at, c++, compensationText(r.compensation))) return e;
            }
            if (auto e = book_.writeString(at, c++, journal::offsetText(r.offset).toLatin1())) return e;
            ++row;
        }
        if (sheet == 0) {
            if (auto e = book_.addSheet("Readings")) return e;
            if (auto e = headingRow(heads)) return e;
        }
        return std::nullopt;
    }

    std::optional<Error> statistics()
    {
        if (auto e = book_.addSheet("Statistics")) return e;
        if (auto e = text(0, u"Figure"_qs, u"Value"_qs)) return e;
        const RunStatistics s = runStatistics(run_.rows);
        const QString u = u" ("_qs + runtext::unit(run_.mode) + u")"_qs;
        // Single readings with the digits the meter gave them, what is made of them two finer.
        const int d = s.decimals, finer = std::min(d + 2, 4);
        if (auto e = number(u"Readings"_qs, static_cast<double>(s.count), 0)) return e;
        if (s.count > 0) {
            if (auto e = number(u"Minimum"_qs + u, s.min, d)) return e;
            if (auto e = number(u"Maximum"_qs + u, s.max, d)) return e;
            if (auto e = number(u"Mean"_qs + u, s.mean, finer)) return e;
            if (auto e = number(u"Standard deviation"_qs + u, s.deviation, finer)) return e;
            if (s.driftPerHour) {
                if (auto e = number(u"Drift ("_qs + runtext::unit(run_.mode) + u" per hour)"_qs,
                                    *s.driftPerHour, finer))
                    return e;
            }
            if (auto e = number(u"First reading"_qs + u, s.first.reading, s.first.decimals)) return e;
            if (auto e = instant(u"First reading at"_qs, s.first)) return e;
            if (auto e = number(u"Last reading"_qs + u, s.last.reading, s.last.decimals)) return e;
            if (auto e = instant(u"Last reading at"_qs, s.last)) return e;
            if (auto e = number(u"Longest gap (s)"_qs, static_cast<double>(s.longestGap), 0)) return e;
        }
        if (s.temperatureCount > 0) {
            if (auto e = number(u"Temperature minimum (\u00B0C)"_qs, s.temperatureMin, 1)) return e;
            if (auto e = number(u"Temperature maximum (\u00B0C)"_qs, s.temperatureMax, 1)) return e;
            if (auto e = number(u"Temperature mean (\u00B0C)"_qs, s.temperatureMean, 2)) return e;
        }
        const QString journal = QDir::toNativeSeparators(run_.path);
        if (auto e = text(row_++, u"Journal"_qs, journal)) return e;
        longestValue_ = std::max(longestValue_, journal.size());
        if (auto e = number(u"Lines skipped"_qs, static_cast<double>(run_.skippedCount), 0)) return e;
        if (auto e = book_.setColumnWidth(0, widthFor(longestName_))) return e;
        return book_.setColumnWidth(1, widthFor(longestValue_));
    }

private:
    std::optional<Error> headingRow(const QStringList& heads)
    {
        // Each column as wide as its heading, and as its values: the SN's digits,
        // a date-time, a reading or a temperature that is never wider than its heading.
        const qsizetype snDigits = run_.rows.empty() ? 1 : QByteArray::number(run_.rows.back().sn).size();
        for (int c = 0; c < heads.size(); ++c) {
            const auto col = static_cast<std::uint16_t>(c);
            if (auto e = book_.writeString(0, col, heads[c].toUtf8())) return e;
            qsizetype longest = heads[c].size();
            if (c == 0) longest = std::max(longest, snDigits);
            if (c == 1) longest = std::max(longest, dateTimeWidth);
            if (auto e = book_.setColumnWidth(col, widthFor(longest))) return e;
        }
        return std::nullopt;
    }
    std::optional<Error> text(std::uint32_t row, const QString& a, const QString& b)
    {
        longestName_ = std::max(longestName_, a.size());
        if (auto e = book_.writeString(row, 0, a.toUtf8())) return e;
        return book_.writeString(row, 1, b.toUtf8());
    }
    std::optional<Error> number(const QString& name, double value, int decimals)
    {
        const std::uint32_t row = row_++;
        longestName_ = std::max(longestName_, name.size());
        longestValue_ = std::max(longestValue_, runtext::number(value, decimals).size());
        if (auto e = book_.writeString(row, 0, name.toUtf8())) return e;
        return book_.writeNumber(row, 1, value, decimals);
    }
    std::optional<Error> instant(const QString& name, const JournalRow& r)
    {
        const std::uint32_t row = row_++;
        longestName_ = std::max(longestName_, name.size());
        longestValue_ = std::max(longestValue_, dateTimeWidth);
        if (auto e = book_.writeString(row, 0, name.toUtf8())) return e;
        return dateTime(row, 1, r);
    }
    std::optional<Error> dateTime(std::uint32_t row, std::uint16_t col, const JournalRow& r)
    {
        const std::optional<double> serial = runexport::spreadsheetSerial(r.at, r.offset);
        if (!serial)
            return Error{Error::Code::Other,
                         u"a reading of "_qs + runtext::instantText(r.at, r.offset) +
                             u" lies before 1900, which a spreadsheet's calendar does not hold"_qs};
        return book_.writeDateTime(row, col, *serial);
    }

    XlsxWorkbook& book_;
    const JournalRun& run_;
    std::int64_t rowsPerSheet_;
    runexport::Progress* progress_;
    std::uint32_t row_ = 1;
    qsizetype longestName_ = 0, longestValue_ = 0;  // of the statistics sheet's columns
};
}  // namespace

namespace runexport {
QStringList headings(MeasureMode mode)
{
    if (mode == MeasureMode::Ph)
        return {u"SN"_qs,           u"Logged at"_qs, u"Reading (pH)"_qs, u"Temperature (\u00B0C)"_qs,
                u"Compensation"_qs, u"UTC offset"_qs};
    return {u"SN"_qs, u"Logged at"_qs, u"Reading (mV)"_qs, u"UTC offset"_qs};
}

bool isCsv(const QString& path)
{
    return path.endsWith(u".csv"_qs, Qt::CaseInsensitive);
}

std::optional<double> spreadsheetSerial(std::int64_t at, std::int32_t offset)
{
    const double serial = static_cast<double>(at + offset) / 86400.0 + epochSerial;
    if (serial < firstSerial) return std::nullopt;
    return serial < marchFirstSerial ? serial - 1 : serial;
}

std::optional<Error> save(const JournalRun& run, const QString& path, Progress* progress,
                          std::int64_t rowsPerSheet)
{
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(run.path).absoluteFilePath())
        return Error{Error::Code::Target, u"the run's own journal is never written over"_qs};
    StagedFile file(path);
    if (auto error = file.create()) return error;
    if (isCsv(path)) {
        if (auto error = saveCsv(run, file.stagingPath(), progress)) return error;
        if (progress && progress->cancel) return cancelled();
        return file.commit();
    }
    {
        // Closed before the staged file is committed or removed.
        XlsxWorkbook book;
        if (auto error = book.open(file.stagingPath(), file.folder())) return error;
        Sheets sheets(book, run, std::max<std::int64_t>(rowsPerSheet, 2), progress);
        if (auto error = sheets.readings()) return error;
        if (auto error = sheets.statistics()) return error;
        if (progress && progress->cancel) return cancelled();
        if (auto error = book.close()) return error;
    }
    // The last look, before the file takes its name.
    if (progress && progress->cancel) return cancelled();
    return file.commit();
}
}  // namespace runexport
