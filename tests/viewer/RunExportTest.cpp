// A run saved as numbers, read back by openpyxl: types, formats, headings, the
// statistics sheet, sheets that go on; the CSV file; failures that leave no file.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "export/XlsxReadBack.h"
#include "meter/MeasureMode.h"
#include "support/ErrorPrinter.h"
#include "viewer/JournalReader.h"
#include "viewer/RunExport.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <optional>

namespace {
const QDateTime start(QDate(2026, 12, 24), QTime(23, 59, 50), QTimeZone(3600));

class RunExport : public ::testing::Test {
protected:
    JournalRun read(MeasureMode mode, int count)
    {
        const QString path = QDir(home.path()).filePath(u"journal.csv"_qs);
        writeFile(path, journalBytes(mode, drifting(start, count, 5)));
        JournalReader reader(path);
        EXPECT_EQ(reader.readMore(), std::nullopt);
        EXPECT_EQ(reader.finish(), std::nullopt);
        return reader.run();
    }
    QString target(const QString& name) const { return QDir(home.path()).filePath(name); }
    DataHome home;
};

TEST_F(RunExport, WritesNumbersDateTimesAndAStatisticsSheet)
{
    const JournalRun run = read(MeasureMode::Ph, 5);
    const QString path = target(u"run.xlsx"_qs);
    const auto error = runexport::save(run, path);
    ASSERT_FALSE(error) << error->reason.toStdString();
    const XlsxReadBack book(path);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    ASSERT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheetName(0), u"Readings"_qs);
    EXPECT_EQ(book.sheetName(1), u"Statistics"_qs);
    EXPECT_EQ(book.rowTexts(0, 1, 6),
              (QStringList{u"SN"_qs, u"Logged at"_qs, u"Reading (pH)"_qs, u"Temperature (\u00B0C)"_qs,
                           u"Compensation"_qs, u"UTC offset"_qs}));
    EXPECT_EQ(book.rowCount(0), 6);
    for (int r = 2; r <= 6; ++r) {
        SCOPED_TRACE(r);
        const JournalRow& row = run.rows[static_cast<std::size_t>(r - 2)];
        EXPECT_EQ(book.type(0, r, 1), u"n"_qs);
        EXPECT_EQ(book.value(0, r, 1).toDouble(), row.sn);
        EXPECT_EQ(book.type(0, r, 2), u"d"_qs);
        EXPECT_EQ(book.numberFormat(0, r, 2), u"yyyy-mm-dd hh:mm:ss"_qs);
        // The clock the row was logged by; the run crosses midnight.
        EXPECT_EQ(book.value(0, r, 2), runtext::instantText(row.at, row.offset));
        EXPECT_EQ(book.type(0, r, 3), u"n"_qs);
        EXPECT_DOUBLE_EQ(book.value(0, r, 3).toDouble(), row.reading);
        EXPECT_EQ(book.type(0, r, 4), u"n"_qs);
        EXPECT_DOUBLE_EQ(book.value(0, r, 4).toDouble(), row.temperature);
        EXPECT_EQ(book.text(0, r, 5), row.compensation == Compensation::Manual ? u"MTC"_qs : u"ATC"_qs);
        EXPECT_EQ(book.text(0, r, 6), u"+01:00"_qs);
    }
    EXPECT_EQ(book.value(0, 2, 2), u"2026-12-24 23:59:50"_qs);
    EXPECT_EQ(book.value(0, 6, 2), u"2026-12-25 00:00:10"_qs);

    const RunStatistics s = runStatistics(run.rows);
    QHash<QString, QString> figures;
    for (int r = 2; r <= book.rowCount(1); ++r) figures.insert(book.text(1, r, 1), book.value(1, r, 2));
    EXPECT_EQ(book.rowTexts(1, 1, 2), (QStringList{u"Figure"_qs, u"Value"_qs}));
    EXPECT_EQ(figures.value(u"Readings"_qs).toDouble(), 5);
    EXPECT_DOUBLE_EQ(figures.value(u"Mean (pH)"_qs).toDouble(), s.mean);
    EXPECT_DOUBLE_EQ(figures.value(u"Standard deviation (pH)"_qs).toDouble(), s.deviation);
    EXPECT_DOUBLE_EQ(figures.value(u"Drift (pH per hour)"_qs).toDouble(), *s.driftPerHour);
    EXPECT_EQ(figures.value(u"Last reading at"_qs), u"2026-12-25 00:00:10"_qs);
    EXPECT_EQ(figures.value(u"Longest gap (s)"_qs).toDouble(), 5);
    EXPECT_EQ(figures.value(u"Lines skipped"_qs).toDouble(), 0);
}

TEST_F(RunExport, GoesOnOnFurtherSheetsEachWithItsHeadings)
{
    const JournalRun run = read(MeasureMode::Mv, 7);
    const QString path = target(u"long.xlsx"_qs);
    ASSERT_FALSE(runexport::save(run, path, nullptr, 4));
    const XlsxReadBack book(path);
    ASSERT_EQ(book.sheetCount(), 4);  // 3 + 3 + 1 readings, then the statistics
    EXPECT_EQ(book.sheetName(2), u"Readings 3"_qs);
    EXPECT_EQ(book.rowTexts(2, 1, 4),
              (QStringList{u"SN"_qs, u"Logged at"_qs, u"Reading (mV)"_qs, u"UTC offset"_qs}));
    EXPECT_EQ(book.value(1, 2, 1), u"4"_qs);
    EXPECT_EQ(book.value(2, 2, 1), u"7"_qs);
    EXPECT_EQ(book.rowCount(2), 2);
}

TEST_F(RunExport, WritesACsvFileOfTheSameColumns)
{
    const JournalRun run = read(MeasureMode::Ph, 2);
    const QString path = target(u"run.csv"_qs);
    ASSERT_FALSE(runexport::save(run, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // heading, two rows, the empty rest after the last line end
    EXPECT_EQ(lines[0],
              "\xEF\xBB\xBFSN,Logged at,Reading (pH),Temperature (\xC2\xB0"
              "C),Compensation,UTC offset\r");
    const JournalRow& r = run.rows[1];
    EXPECT_EQ(lines[2], "2,2026-12-24T23:59:55+01:00," + QByteArray::number(r.reading, 'f', 2) + ',' +
                            QByteArray::number(r.temperature, 'f', 1) + ",ATC,+01:00\r");
}

TEST_F(RunExport, NumbersKeepTheDigitsTheMeterGaveThem)
{
    std::vector<TestReading> readings = drifting(start, 3, 5);
    readings[0].value = 7.0;
    readings[0].celsius = 25.0;
    readings[1].value = 7.0;
    readings[1].decimals = 1;
    readings[2].value = 6.5;
    readings[2].decimals = 1;
    const QString journal = QDir(home.path()).filePath(u"journal.csv"_qs);
    writeFile(journal, journalBytes(MeasureMode::Ph, readings));
    JournalReader reader(journal);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    ASSERT_EQ(reader.finish(), std::nullopt);

    const QString csv = target(u"run.csv"_qs);
    ASSERT_FALSE(runexport::save(reader.run(), csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    const auto fields = [&](int line) { return lines[line].split(','); };
    EXPECT_EQ(fields(1)[2], "7.00");
    EXPECT_EQ(fields(1)[3], "25.0") << "not 25";
    EXPECT_EQ(fields(2)[2], "7.0");
    EXPECT_EQ(fields(3)[2], "6.5");

    const QString xlsx = target(u"run.xlsx"_qs);
    ASSERT_FALSE(runexport::save(reader.run(), xlsx));
    const XlsxReadBack book(xlsx);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.numberFormat(0, 2, 3), u"0.00"_qs);
    EXPECT_EQ(book.numberFormat(0, 3, 3), u"0.0"_qs);
    EXPECT_EQ(book.numberFormat(0, 2, 4), u"0.0"_qs);
    QHash<QString, QString> formats;
    for (int r = 2; r <= book.rowCount(1); ++r)
        formats.insert(book.text(1, r, 1), book.numberFormat(1, r, 2));
    EXPECT_EQ(formats.value(u"Minimum (pH)"_qs), u"0.00"_qs) << "the finest digits of the run";
    EXPECT_EQ(formats.value(u"Mean (pH)"_qs), u"0.0000"_qs) << "two digits finer";
    EXPECT_EQ(formats.value(u"Last reading (pH)"_qs), u"0.0"_qs) << "as the meter gave it";
    EXPECT_EQ(formats.value(u"Readings"_qs), u"0"_qs);
}

TEST_F(RunExport, EveryColumnIsAsWideAsItsHeadingAndItsValues)
{
    for (const MeasureMode mode : {MeasureMode::Ph, MeasureMode::Mv}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const JournalRun run = read(mode, 12);
        const QString path = target(u"wide.xlsx"_qs);
        ASSERT_FALSE(runexport::save(run, path));
        const XlsxReadBack book(path);
        ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
        for (int sheet = 0; sheet < book.sheetCount(); ++sheet) {
            for (int col = 1; col <= book.colCount(sheet); ++col) {
                qsizetype longest = 0;
                QString widest;
                for (int row = 1; row <= book.rowCount(sheet); ++row) {
                    const QString shown = book.type(sheet, row, col) == u"s"_qs ? book.text(sheet, row, col)
                                                                                : book.value(sheet, row, col);
                    if (shown.size() > longest) {
                        longest = shown.size();
                        widest = shown;
                    }
                }
                EXPECT_GE(book.columnWidth(sheet, col), static_cast<double>(longest))
                    << book.sheetName(sheet).toStdString() << " column " << col << ": "
                    << widest.toStdString();
            }
        }
    }
}

TEST_F(RunExport, AFailureSaysWhyAndLeavesNoFile)
{
    const JournalRun run = read(MeasureMode::Ph, 3);
    const QString missing = target(u"no/such/folder/run.xlsx"_qs);
    const auto noFolder = runexport::save(run, missing);
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->code, Error::Code::Folder);
    EXPECT_FALSE(QFile::exists(missing));

    ASSERT_TRUE(QDir(home.path()).mkdir(u"taken.xlsx"_qs));
    const auto folder = runexport::save(run, target(u"taken.xlsx"_qs));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->reason.contains(u"folder"_qs));

    const QByteArray before = [&] {
        QFile f(run.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto own = runexport::save(run, run.path);
    ASSERT_TRUE(own);
    QFile journal(run.path);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), before) << "the journal is never written";
    const QStringList left = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{u"journal.csv"_qs}) << "no staged file is left behind";
}

TEST_F(RunExport, ACancelledExportReturnsAnErrorAndLeavesNoFile)
{
    const JournalRun run = read(MeasureMode::Ph, 10000);
    for (const QString& name : {u"run.xlsx"_qs, u"run.csv"_qs}) {
        SCOPED_TRACE(name.toStdString());
        runexport::Progress progress;
        progress.cancel = true;
        EXPECT_TRUE(runexport::save(run, target(name), &progress));
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"journal.csv"_qs});

        runexport::Progress counted;
        ASSERT_FALSE(runexport::save(run, target(name), &counted));
        EXPECT_TRUE(QFile::exists(target(name)));
        EXPECT_GE(counted.rows, 8192) << "the rows written are counted as they go";
        ASSERT_TRUE(QFile::remove(target(name)));
    }
}
}  // namespace

namespace {
struct SerialCase {
    const char* name;
    QDateTime at;
    std::optional<double> serial;  // as spreadsheet programs count the day
};

TEST(RunExportDates, CountDaysAsSpreadsheetProgramsDoAndRefuseWhatTheyCannotHold)
{
    const QTimeZone utc(0);
    const std::vector<SerialCase> cases{
        {"the spreadsheet's first day", QDateTime(QDate(1900, 1, 1), QTime(0, 0), utc), 1.0},
        {"the last day of February 1900, at noon", QDateTime(QDate(1900, 2, 28), QTime(12, 0), utc), 59.5},
        {"the first of March 1900", QDateTime(QDate(1900, 3, 1), QTime(0, 0), utc), 61.0},
        {"the epoch", QDateTime(QDate(1970, 1, 1), QTime(6, 0), utc), 25569.25},
        {"a run of today, on its own clock", QDateTime(QDate(2026, 12, 24), QTime(14, 5, 9), QTimeZone(3600)),
         46380 + (14 * 3600 + 5 * 60 + 9) / 86400.0},
        {"before the spreadsheet's calendar", QDateTime(QDate(1899, 12, 31), QTime(23, 59, 59), utc),
         std::nullopt},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> serial =
            runexport::spreadsheetSerial(c.at.toSecsSinceEpoch(), c.at.offsetFromUtc());
        ASSERT_EQ(serial.has_value(), c.serial.has_value());
        if (serial) {
            EXPECT_NEAR(*serial, *c.serial, 1e-9);
        }
    }
}
}  // namespace
