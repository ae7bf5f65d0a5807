#include "viewer/RunExport.h"

#include "acquisition/JournalFormat.h"
#include "base/LocalTime.h"
#include "export/StagedFile.h"
#include "export/XlsxWorkbook.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace {
// Days from 1899-12-30, the spreadsheet's day 0, to 1970-01-01.
constexpr double epochSerial = 25569;
// 1900-01-01 and 1900-03-01 counted from 1899-12-30.
constexpr double firstSerial = 2, marchFirstSerial = 61;

QByteArray numberText(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
}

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
                 QByteArray(stamp.data(), static_cast<qsizetype>(stamp.size())) + ',' + numberText(r.reading);
        if (ph)
            bytes += ',' + (std::isnan(r.temperature) ? QByteArray() : numberText(r.temperature)) + ',' +
                     compensationText(r.compensation);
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
                    if (auto e = book_.writeNumber(at, c, r.temperature, 1)) return e;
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
        if (auto e = book_.setColumnWidth(0, 28)) return e;
        if (auto e = book_.setColumnWidth(1, 20)) return e;
        if (auto e = text(0, u"Figure"_qs, u"Value"_qs)) return e;
        const RunStatistics s = runStatistics(run_.rows);
        const QString u = u" ("_qs + runtext::unit(run_.mode) + u")"_qs;
        if (auto e = number(u"Readings"_qs, static_cast<double>(s.count))) return e;
        if (s.count > 0) {
            if (auto e = number(u"Minimum"_qs + u, s.min)) return e;
            if (auto e = number(u"Maximum"_qs + u, s.max)) return e;
            if (auto e = number(u"Mean"_qs + u, s.mean)) return e;
            if (auto e = number(u"Standard deviation"_qs + u, s.deviation)) return e;
            if (s.driftPerHour) {
                if (auto e =
                        number(u"Drift ("_qs + runtext::unit(run_.mode) + u" per hour)"_qs, *s.driftPerHour))
                    return e;
            }
            if (auto e = number(u"First reading"_qs + u, s.first.reading)) return e;
            if (auto e = instant(u"First reading at"_qs, s.first)) return e;
            if (auto e = number(u"Last reading"_qs + u, s.last.reading)) return e;
            if (auto e = instant(u"Last reading at"_qs, s.last)) return e;
            if (auto e = number(u"Longest gap (s)"_qs, static_cast<double>(s.longestGap))) return e;
        }
        if (s.temperatureCount > 0) {
            if (auto e = number(u"Temperature minimum (\u00B0C)"_qs, s.temperatureMin)) return e;
            if (auto e = number(u"Temperature maximum (\u00B0C)"_qs, s.temperatureMax)) return e;
            if (auto e = number(u"Temperature mean (\u00B0C)"_qs, s.temperatureMean)) return e;
        }
        if (auto e = text(row_++, u"Journal"_qs, run_.path)) return e;
        if (auto e = number(u"Lines skipped"_qs, static_cast<double>(run_.skippedCount))) return e;
        return std::nullopt;
    }

private:
    std::optional<Error> headingRow(const QStringList& heads)
    {
        for (int c = 0; c < heads.size(); ++c) {
            if (auto e = book_.writeString(0, static_cast<std::uint16_t>(c), heads[c].toUtf8())) return e;
        }
        if (auto e = book_.setColumnWidth(1, 20)) return e;
        return std::nullopt;
    }
    std::optional<Error> text(std::uint32_t row, const QString& a, const QString& b)
    {
        if (auto e = book_.writeString(row, 0, a.toUtf8())) return e;
        return book_.writeString(row, 1, b.toUtf8());
    }
    std::optional<Error> number(const QString& name, double value)
    {
        const std::uint32_t row = row_++;
        if (auto e = book_.writeString(row, 0, name.toUtf8())) return e;
        return book_.writeNumber(row, 1, value);
    }
    std::optional<Error> instant(const QString& name, const JournalRow& r)
    {
        const std::uint32_t row = row_++;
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
