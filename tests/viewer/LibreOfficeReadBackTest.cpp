// An exported run as LibreOffice Calc reads it: converted headless to a flat
// OpenDocument sheet and its cells compared, types, values and the texts Calc
// shows. LibreOffice is not among the program's dependencies: without `soffice`
// on the PATH the test is skipped.

#include "JournalFiles.h"
#include "meter/MeasureMode.h"
#include "support/ErrorPrinter.h"
#include "support/QtPrinters.h"
#include "viewer/JournalReader.h"
#include "viewer/RunExport.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <vector>

namespace {
struct CalcCell {
    QString type;   // office:value-type: "float", "date", "string"; empty for a blank cell
    QString value;  // office:value, or office:date-value for a date
    QString shown;  // the text Calc shows
};
struct CalcSheet {
    QString name;
    std::vector<std::vector<CalcCell>> rows;  // up to the last row that holds a cell
};

// The sheets of a flat OpenDocument spreadsheet (.fods), blank repeats left out.
std::vector<CalcSheet> readFods(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    std::vector<CalcSheet> sheets;
    QXmlStreamReader xml(&file);
    std::vector<CalcCell>* row = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.qualifiedName() == u"table:table") {
            sheets.push_back({a.value(QLatin1String("table:name")).toString(), {}});
        } else if (xml.qualifiedName() == u"table:table-row" && !sheets.empty()) {
            sheets.back().rows.emplace_back();
            row = &sheets.back().rows.back();
        } else if (xml.qualifiedName() == u"table:table-cell" && row) {
            CalcCell cell{a.value(QLatin1String("office:value-type")).toString(),
                          a.hasAttribute(QLatin1String("office:date-value"))
                              ? a.value(QLatin1String("office:date-value")).toString()
                              : a.value(QLatin1String("office:value")).toString(),
                          {}};
            if (cell.type.isEmpty()) continue;  // a blank, or a run of them
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() == u"text:p")
                    cell.shown += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    xml.skipCurrentElement();
            }
            row->push_back(cell);
        }
    }
    for (CalcSheet& s : sheets)
        while (!s.rows.empty() && s.rows.back().empty()) s.rows.pop_back();
    if (xml.hasError()) error = xml.errorString();
    return sheets;
}

TEST(LibreOffice, ReadsTheExportedRunAsIntended)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not on the PATH: the workbook is not read back by Calc";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime start(QDate(2026, 12, 24), QTime(23, 59, 50), QTimeZone(3600));
    const QString journal = dir.filePath(u"journal.csv"_qs);
    writeFile(journal, journalBytes(MeasureMode::Ph, drifting(start, 5, 5), true));
    JournalReader reader(journal);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    ASSERT_EQ(reader.finish(), std::nullopt);
    const JournalRun& run = reader.run();
    const QString book = dir.filePath(u"run.xlsx"_qs);
    const auto saved = runexport::save(run, book);
    ASSERT_FALSE(saved) << saved->reason.toStdString();

    // A profile of its own, so a LibreOffice the user has open is neither used nor disturbed.
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(soffice,
               {u"-env:UserInstallation="_qs + QUrl::fromLocalFile(dir.filePath(u"profile"_qs)).toString(),
                u"--headless"_qs, u"--convert-to"_qs, u"fods"_qs, u"--outdir"_qs, dir.path(), book});
    ASSERT_TRUE(calc.waitForFinished(180'000)) << "soffice did not finish";
    ASSERT_EQ(calc.exitCode(), 0) << calc.readAll().toStdString();
    QString error;
    const std::vector<CalcSheet> sheets = readFods(dir.filePath(u"run.fods"_qs), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << calc.readAll().toStdString();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, u"Readings"_qs);
    EXPECT_EQ(sheets[1].name, u"Statistics"_qs);

    const auto& readings = sheets[0].rows;
    ASSERT_EQ(readings.size(), 6u);
    QStringList heads;
    for (const CalcCell& c : readings[0]) heads << (c.type == u"string" ? c.shown : u"?"_qs);
    EXPECT_EQ(heads, runexport::headings(MeasureMode::Ph));
    for (std::size_t r = 1; r < readings.size(); ++r) {
        SCOPED_TRACE(r);
        const JournalRow& row = run.rows[r - 1];
        const std::vector<CalcCell>& cells = readings[r];
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[0].type, u"float"_qs);
        EXPECT_EQ(cells[0].value.toLongLong(), row.sn);
        // A date-time cell, on the clock the row was logged by, shown as yyyy-mm-dd hh:mm:ss.
        EXPECT_EQ(cells[1].type, u"date"_qs);
        EXPECT_EQ(cells[1].shown, runtext::instantText(row.at, row.offset));
        // The value itself: Calc leaves out a time of midnight.
        const QString stamp = runtext::instantText(row.at, row.offset).replace(u' ', u'T');
        EXPECT_EQ(cells[1].value, stamp.endsWith(u"T00:00:00"_qs) ? stamp.left(10) : stamp);
        EXPECT_EQ(cells[2].type, u"float"_qs);
        EXPECT_DOUBLE_EQ(cells[2].value.toDouble(), row.reading);
        // Shown with the digits the meter gave: "7.00", not "7".
        EXPECT_EQ(cells[2].shown, QString::number(row.reading, 'f', row.decimals));
        EXPECT_EQ(cells[3].type, u"float"_qs);
        EXPECT_DOUBLE_EQ(cells[3].value.toDouble(), row.temperature);
        EXPECT_EQ(cells[3].shown, QString::number(row.temperature, 'f', 1));
        EXPECT_EQ(cells[4].type, u"string"_qs);
        EXPECT_EQ(cells[4].shown, row.compensation == Compensation::Manual ? u"MTC"_qs : u"ATC"_qs);
        EXPECT_EQ(cells[5].shown, u"+01:00"_qs);
    }
    EXPECT_EQ(readings[5][1].shown, u"2026-12-25 00:00:10"_qs);  // past midnight

    QHash<QString, CalcCell> figures;
    for (const auto& cells : sheets[1].rows)
        if (cells.size() == 2) figures.insert(cells[0].shown, cells[1]);
    const RunStatistics s = runStatistics(run.rows);
    EXPECT_EQ(figures.value(u"Readings"_qs).type, u"float"_qs);
    EXPECT_EQ(figures.value(u"Readings"_qs).value, u"5"_qs);
    EXPECT_DOUBLE_EQ(figures.value(u"Mean (pH)"_qs).value.toDouble(), s.mean);
    EXPECT_DOUBLE_EQ(figures.value(u"Temperature mean (\u00B0C)"_qs).value.toDouble(), s.temperatureMean);
    EXPECT_EQ(figures.value(u"Last reading at"_qs).type, u"date"_qs);
    EXPECT_EQ(figures.value(u"Last reading at"_qs).shown, u"2026-12-25 00:00:10"_qs);
    EXPECT_EQ(figures.value(u"Journal"_qs).shown, journal);
}
}  // namespace
