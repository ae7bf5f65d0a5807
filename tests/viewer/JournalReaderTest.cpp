// The journal read back: the program's own files, damaged and edited ones, other
// columns, and files that are not journals at all.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "base/LocalTime.h"
#include "meter/MeasureMode.h"
#include "support/ErrorPrinter.h"
#include "support/ReadingPrinter.h"
#include "viewer/JournalFile.h"
#include "viewer/JournalReader.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
const QTimeZone plusOne(3600);
const QDateTime start(QDate(2026, 12, 24), QTime(14, 5, 9), plusOne);
const std::string heading =
    "\xEF\xBB\xBFSN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (\xC2\xB0"
    "C),Compensation\r\n";
std::string row(int sn, int second, const char* reading)
{
    return std::to_string(sn) + ",12-24,14:05:" + (second < 10 ? "0" : "") + std::to_string(second) + "," +
           reading + " pH,25.0\xC2\xB0" + "C(ATC),2026-12-24T14:05:" + (second < 10 ? "0" : "") +
           std::to_string(second) + "+01:00," + reading + ",25.0,ATC\r\n";
}

JournalParser parsed(const std::string& bytes)
{
    JournalParser parser(u"/runs/2026-12-24_14-05-09_pH.csv"_qs);
    parser.feed(bytes);
    parser.finish();
    return parser;
}

struct Case {
    const char* name;
    std::string bytes;
    std::size_t rows;
    std::int64_t skipped;
    const char* reason;  // in the first skip's reason, or in the refusal
    bool refused = false;
};

TEST(JournalReader, ReadsWhatCanBeReadAndSaysWhichLinesItSkipped)
{
    const std::string good = heading + row(1, 10, "7.00") + row(2, 15, "7.01") + row(3, 20, "7.02");
    const std::string edited =
        "SN,Date,Time,Measure,Temp,Logged at,Reading (pH),\"Temperature (\xC2\xB0"
        "C)\",Compensation\n1,12-24,14:05:10,\"7.00 pH\",25.0\xC2\xB0"
        "C(ATC),2026-12-24 14:05:10+01:00,7.00,25.0,ATC\n\n";
    const std::vector<Case> cases{
        {"the program's own", good, 3, 0, ""},
        {"cut short by a crash", good + "4,12-24,14:05:25,7.0", 3, 1, "fields"},
        {"a line of NUL bytes from a power cut",
         heading + row(1, 10, "7.00") + std::string(40, '\0') + "\r\n" + row(2, 15, "7.01"), 2, 1, "NUL"},
        {"a reading edited into text",
         heading + row(1, 10, "7.00") + row(2, 15, "seven") + row(3, 20, "7.02"), 2, 1, "not a number"},
        {"a stamp edited into text",
         heading + row(1, 10, "7.00") +
             "2,12-24,14:05:15,7.01 pH,25.0\xC2\xB0"
             "C(ATC),yesterday,7.01,25.0,ATC\r\n",
         1, 1, "Logged at"},
        {"an open quote", heading + row(1, 10, "7.00") + "2,\"12-24,14:05:15\r\n", 1, 1, "quote"},
        {"saved again by an editor: LF, quotes, no BOM, a blank line", edited, 1, 0, ""},
        {"another version's columns: only the log's",
         "SN,Date,Time,Measure,Temp\r\n1,12-24,14:05:10,7.00 pH,25.0\xC2\xB0"
         "C(ATC)\r\n",
         1, 0, ""},
        {"a newer version with one more column",
         "SN,Logged at,Reading (pH),Extra\r\n1,2026-12-24T14:05:10+01:00,7.00,x\r\n", 1, 0, ""},
        {"heading only", heading, 0, 0, ""},
        {"not a journal: prose", "Dear operator,\nplease calibrate.\n", 0, 0, "heading", true},
        {"not a journal: a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, 0, "heading", true},
        {"not a journal: empty", "", 0, 0, "empty", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalParser p = parsed(c.bytes);
        EXPECT_EQ(p.refused(), c.refused) << p.refusal().toStdString();
        if (c.refused) {
            EXPECT_TRUE(p.refusal().contains(QString::fromUtf8(c.reason))) << p.refusal().toStdString();
            continue;
        }
        EXPECT_EQ(p.run().rows.size(), c.rows);
        EXPECT_EQ(p.run().skippedCount, c.skipped);
        if (c.skipped > 0) {
            ASSERT_FALSE(p.run().skipped.empty());
            EXPECT_TRUE(p.run().skipped.front().reason.contains(QString::fromUtf8(c.reason)))
                << p.run().skipped.front().reason.toStdString();
        }
    }
}

TEST(JournalReader, GivesEachRowItsNumbersAndTheLineOfEachSkip)
{
    const JournalParser p = parsed(heading + row(1, 10, "7.00") + row(2, 15, "oops") + row(3, 20, "-0.05"));
    ASSERT_EQ(p.run().rows.size(), 2u);
    const JournalRow& last = p.run().rows.back();
    EXPECT_EQ(last.sn, 3);
    EXPECT_EQ(last.at, QDateTime(QDate(2026, 12, 24), QTime(14, 5, 20), plusOne).toSecsSinceEpoch());
    EXPECT_EQ(last.offset, 3600);
    EXPECT_DOUBLE_EQ(last.reading, -0.05);
    EXPECT_DOUBLE_EQ(last.temperature, 25.0);
    EXPECT_EQ(last.compensation, Compensation::Automatic);
    EXPECT_EQ(p.run().mode, MeasureMode::Ph);
    ASSERT_EQ(p.run().skipped.size(), 1u);
    EXPECT_EQ(p.run().skipped.front().line, 3);  // the heading is line 1
    EXPECT_TRUE(p.run().columnsNote.isEmpty());
}

TEST(JournalReader, KeepsEachChangeOfDeviceWhereTheJournalNamesThem)
{
    std::vector<TestReading> readings = drifting(start, 6, 5);
    for (std::size_t i = 2; i < readings.size(); ++i) readings[i].device = u"USB Serial Port, 2 (COM3)"_qs;
    readings[5].device = u"/dev/ttyUSB0"_qs;
    const QByteArray named = journalBytes(MeasureMode::Ph, readings, true);
    const JournalParser p = parsed(named.toStdString());
    ASSERT_EQ(p.run().rows.size(), 6u);
    EXPECT_TRUE(p.run().deviceColumn);
    ASSERT_EQ(p.run().devices.size(), 3u);
    EXPECT_EQ(p.run().devices[0].row, 0u);
    EXPECT_EQ(p.run().devices[0].device, u"/dev/ttyUSB0"_qs);
    EXPECT_EQ(p.run().devices[1].row, 2u);
    EXPECT_EQ(p.run().devices[1].device, u"USB Serial Port, 2 (COM3)"_qs);  // quoted for its comma
    EXPECT_EQ(p.run().devices[2].row, 5u);
    EXPECT_TRUE(p.run().columnsNote.isEmpty());

    // Journals written before the column: no device, and nothing missed.
    const JournalParser older = parsed(journalBytes(MeasureMode::Ph, readings).toStdString());
    EXPECT_EQ(older.run().rows.size(), 6u);
    EXPECT_FALSE(older.run().deviceColumn);
    EXPECT_TRUE(older.run().devices.empty());
    EXPECT_TRUE(older.run().columnsNote.isEmpty());
}

TEST(JournalReader, ReadsOlderColumnsFromTheLogsTextsAndSaysSo)
{
    // A mV journal with only the log's columns: mode, readings and instants from the texts.
    JournalParser p(u"/somewhere/run.csv"_qs);
    p.feed("SN,Date,Time,Measure\r\n1,12-24,14:05:10,-150 mV\r\n2,12-24,14:05:15,-151 mV\r\n");
    p.finish();
    ASSERT_FALSE(p.refused()) << p.refusal().toStdString();
    EXPECT_EQ(p.run().mode, MeasureMode::Mv);
    ASSERT_EQ(p.run().rows.size(), 2u);
    EXPECT_DOUBLE_EQ(p.run().rows[1].reading, -151);
    EXPECT_EQ(p.run().rows[1].at - p.run().rows[0].at, 5);
    EXPECT_TRUE(p.run().columnsNote.contains(u"Logged at"_qs));
    EXPECT_TRUE(p.run().columnsNote.contains(u"Measure"_qs));
}

// The program's journal as a spreadsheet program saves it again where the comma
// is the decimal point: ";" (or a tab) between the fields, "7,02" for the numbers,
// no byte order mark, and from Excel the heading in Latin-1.
std::string resaved(char separator, bool latin1)
{
    const std::string sep(1, separator);
    const std::string degree = latin1 ? "\xB0" : "\xC2\xB0";
    std::string bytes = "SN" + sep + "Date" + sep + "Time" + sep + "Measure" + sep + "Temp" + sep +
                        "Logged at" + sep + "Reading (pH)" + sep + "Temperature (" + degree + "C)" + sep +
                        "Compensation\r\n";
    for (int i = 0; i < 3; ++i) {
        const std::string second = std::to_string(10 + 5 * i);
        bytes += std::to_string(i + 1) + sep + "12-24" + sep + "14:05:" + second + sep + "\"7,0" +
                 std::to_string(i) + " pH\"" + sep + "25,3" + degree + "C(ATC)" + sep +
                 "2026-12-24 14:05:" + second + sep + "7,0" + std::to_string(i) + sep + "25,3" + sep +
                 "ATC\r\n";
    }
    return bytes;
}

TEST(JournalReader, ReadsAJournalASpreadsheetProgramSavedWithItsLocalesSeparator)
{
    struct Saved {
        const char* name;
        std::string bytes;
    };
    const std::vector<Saved> cases{{"semicolons, UTF-8", resaved(';', false)},
                                   {"semicolons, Latin-1", resaved(';', true)},
                                   {"tabs", resaved('\t', false)}};
    for (const Saved& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalParser p = parsed(c.bytes);
        ASSERT_FALSE(p.refused()) << p.refusal().toStdString();
        EXPECT_EQ(p.run().skippedCount, 0)
            << (p.run().skipped.empty() ? std::string() : p.run().skipped[0].reason.toStdString());
        ASSERT_EQ(p.run().rows.size(), 3u);
        EXPECT_TRUE(p.run().temperatures);
        const JournalRow r = p.run().rows[2];
        EXPECT_EQ(r.sn, 3);
        EXPECT_DOUBLE_EQ(r.reading, 7.02);
        EXPECT_EQ(r.decimals, 2);
        EXPECT_DOUBLE_EQ(r.temperature, 25.3);
        EXPECT_EQ(r.at, QDateTime(QDate(2026, 12, 24), QTime(14, 5, 20)).toSecsSinceEpoch())
            << "a stamp without its offset is the local time here";
    }

    // Its guards hold as for the program's own: a line past the cap is skipped as it
    // comes, a line of other fields is skipped, and what is no journal is refused.
    std::string bytes = resaved(';', false);
    bytes += "4;" + std::string(JournalParser::longestLine + 10, '7') + "\r\n" + "5;12-24;x\r\n";
    JournalParser p(u"/runs/2026-12-24_14-05-09_pH.csv"_qs);
    for (std::size_t at = 0; at < bytes.size(); at += 4096) p.feed(std::string_view(bytes).substr(at, 4096));
    p.finish();
    EXPECT_LE(p.held(), JournalParser::longestLine + 1);
    EXPECT_EQ(p.run().rows.size(), 3u);
    ASSERT_EQ(p.run().skipped.size(), 2u);
    EXPECT_TRUE(p.run().skipped[0].reason.contains(u"64 KiB"_qs));
    EXPECT_TRUE(p.run().skipped[1].reason.contains(u"fields"_qs));
    EXPECT_TRUE(parsed("Dear operator;\nplease calibrate.\n").refused());
    EXPECT_TRUE(parsed("SN;Date\tTime;Measure\r\n1;12-24\t14:05:10;7.00 pH\r\n").refused())
        << "one separator for the whole heading";
}

TEST(JournalReader, KnowsWhichUnitTheMeterShowedEachTemperatureIn)
{
    std::vector<TestReading> readings = drifting(start, 5, 5);
    std::string bytes = journalBytes(MeasureMode::Ph, readings).toStdString();
    // The Temp column as the log shows it: "77.0°F(MTC)" where the meter showed °F.
    const auto fahrenheit = [&](int sn, double celsius) {
        const QString f = QString::number(celsius * 1.8 + 32, 'f', 1);
        return std::to_string(sn) + ",12-24,14:06:0" + std::to_string(sn - 6) + ",7.00 pH," +
               f.toStdString() + "\xC2\xB0" + "F(MTC),2026-12-24T14:06:0" + std::to_string(sn - 6) +
               "+01:00,7.00," + QString::number(celsius, 'f', 1).toStdString() + ",MTC\r\n";
    };
    bytes += fahrenheit(6, 25.0) + fahrenheit(7, 21.5);
    const JournalParser mixed = parsed(bytes);
    ASSERT_EQ(mixed.run().rows.size(), 7u);
    EXPECT_FALSE(mixed.run().rows[4].fahrenheit);
    EXPECT_TRUE(mixed.run().rows[5].fahrenheit);
    EXPECT_DOUBLE_EQ(mixed.run().rows[6].temperature, 21.5) << "kept in \u00B0C all the same";
    EXPECT_EQ(mixed.run().shownFahrenheit, 2);
    EXPECT_EQ(mixed.run().shownCelsius, 5);
    EXPECT_EQ(mixed.run().temperatureUnit(), TempUnit::Celsius) << "most were shown in \u00B0C";

    std::string allF = heading;
    for (int sn = 6; sn <= 8; ++sn) allF += fahrenheit(sn, 20.0 + sn);
    const JournalParser inF = parsed(allF);
    ASSERT_EQ(inF.run().rows.size(), 3u);
    EXPECT_EQ(inF.run().temperatureUnit(), TempUnit::Fahrenheit);
}

TEST(JournalReader, PiecesOfAnyLengthReadAsTheWhole)
{
    const std::string bytes = heading + row(1, 10, "7.00") + row(2, 15, "bad") + row(3, 20, "7.02");
    const JournalParser whole = parsed(bytes);
    for (std::size_t piece : {1u, 2u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        JournalParser p;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            p.feed(std::string_view(bytes).substr(at, piece));
        p.finish();
        ASSERT_EQ(p.run().rows.size(), whole.run().rows.size());
        EXPECT_EQ(p.run().skippedCount, whole.run().skippedCount);
        for (std::size_t i = 0; i < p.run().rows.size(); ++i) {
            EXPECT_EQ(p.run().rows[i].at, whole.run().rows[i].at);
            EXPECT_EQ(p.run().rows[i].reading, whole.run().rows[i].reading);
        }
    }
}

TEST(JournalReader, FollowsAGrowingFileAndRereadsOneThatWasReplaced)
{
    DataHome home;
    const QString path = QDir(home.path()).filePath(u"run.csv"_qs);
    writeFile(path, QByteArray::fromStdString(heading + row(1, 10, "7.00") + "2,12-24,14:05:15,7.0"));
    JournalReader reader(path);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    EXPECT_EQ(reader.run().rows.size(), 1u) << "half a line waits for the rest";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(
            "1 pH,25.0\xC2\xB0"
            "C(ATC),2026-12-24T14:05:15+01:00,7.01,25.0,ATC\r\n");
    }
    ASSERT_EQ(reader.readMore(), std::nullopt);
    EXPECT_TRUE(reader.grew());
    ASSERT_EQ(reader.run().rows.size(), 2u);
    EXPECT_DOUBLE_EQ(reader.run().rows[1].reading, 7.01);
    EXPECT_EQ(reader.run().skippedCount, 0);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    EXPECT_FALSE(reader.grew());

    writeFile(path, QByteArray::fromStdString(heading + row(1, 40, "4.00")));
    ASSERT_EQ(reader.readMore(), std::nullopt);
    ASSERT_EQ(reader.run().rows.size(), 1u);
    EXPECT_DOUBLE_EQ(reader.run().rows[0].reading, 4.0);

    writeFile(path, "no journal here\n");
    const std::optional<Error> refused = reader.readMore();
    ASSERT_NE(refused, std::nullopt);
    EXPECT_EQ(refused->code, Error::Code::NotJournal);
    EXPECT_TRUE(refused->reason.contains(u"heading"_qs));
}

TEST(JournalReader, StampsReadBackToTheSameInstant)
{
    for (const QDateTime& at :
         {start, QDateTime(QDate(1999, 2, 28), QTime(23, 59, 59), QTimeZone(-5 * 3600 - 1800)),
          QDateTime(QDate(2040, 2, 29), QTime(0, 0, 0), QTimeZone(0))}) {
        const std::string text = isoStamp(at.toSecsSinceEpoch(), at.offsetFromUtc());
        EXPECT_EQ(QString::fromStdString(text), isoStamp(at));
        const auto stamp = journal::parseStamp(text);
        ASSERT_TRUE(stamp) << text;
        EXPECT_EQ(stamp->at, at.toSecsSinceEpoch());
        EXPECT_EQ(stamp->offset, at.offsetFromUtc());
    }
    for (const char* bad :
         {"2026-13-01T00:00:00+00:00", "2026-02-30T00:00:00Z", "2026-12-24T14:05:09+1:00", "x"})
        EXPECT_FALSE(journal::parseStamp(bad)) << bad;
}
}  // namespace

namespace {
struct ValueCase {
    const char* name;
    std::string line;  // the row after a good first one, as line 3
    const char* reason;
};

TEST(JournalReader, SkipsWhatNoMeterGivesAndSaysWhichLines)
{
    const std::string good = row(1, 10, "7.00");
    const auto stamped = [](const std::string& stamp, const char* reading, const char* celsius) {
        return "2,12-24,14:05:15,7.00 pH,25.0\xC2\xB0"
               "C(ATC)," +
               stamp + "," + reading + "," + celsius + ",ATC\r\n";
    };
    const std::vector<ValueCase> cases{
        {"a pH above 16", stamped("2026-12-24T14:05:15+01:00", "16.01", "25.0"), "outside -2 to 16 pH"},
        {"a pH below -2", stamped("2026-12-24T14:05:15+01:00", "-2.5", "25.0"), "outside -2 to 16 pH"},
        {"a number no meter has", stamped("2026-12-24T14:05:15+01:00", "1e308", "25.0"), "1e+308 pH"},
        {"a temperature above 130", stamped("2026-12-24T14:05:15+01:00", "7.00", "130.5"),
         "outside -30 to 130"},
        {"a temperature below -30", stamped("2026-12-24T14:05:15+01:00", "7.00", "-31"),
         "outside -30 to 130"},
        {"the year 9999", stamped("9999-12-24T14:05:15+01:00", "7.00", "25.0"), "1970 to 2100"},
        {"the year 1969", stamped("1969-12-31T23:59:59+00:00", "7.00", "25.0"), "1970 to 2100"},
        {"the year 2101", stamped("2101-01-01T00:00:00+00:00", "7.00", "25.0"), "1970 to 2100"},
        {"a leap second", stamped("2016-12-31T23:59:60+00:00", "7.00", "25.0"), "Logged at"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalParser p = parsed(heading + good + c.line + row(3, 20, "7.02"));
        EXPECT_EQ(p.run().rows.size(), 2u);
        ASSERT_EQ(p.run().skippedCount, 1);
        EXPECT_EQ(p.run().skipped.front().line, 3);
        EXPECT_TRUE(p.run().skipped.front().reason.contains(QString::fromUtf8(c.reason)))
            << p.run().skipped.front().reason.toStdString();
    }
    // The edges themselves are a meter's, in either mode.
    const JournalParser edges = parsed(heading + row(1, 10, "-2.00") + row(2, 15, "16.00") +
                                       stamped("2100-12-31T23:59:59+00:00", "7.00", "-30.0") +
                                       stamped("1970-01-01T00:00:00+00:00", "7.00", "130.0"));
    EXPECT_EQ(edges.run().rows.size(), 4u);
    EXPECT_EQ(edges.run().skippedCount, 0);
    JournalParser mv(u"/runs/run_mV.csv"_qs);
    mv.feed(
        "SN,Logged at,Reading "
        "(mV)\r\n1,2026-12-24T14:05:10+01:00,-2000\r\n2,2026-12-24T14:05:15+01:00,2000\r\n"
        "3,2026-12-24T14:05:20+01:00,2001\r\n");
    mv.finish();
    EXPECT_EQ(mv.run().rows.size(), 2u);
    ASSERT_EQ(mv.run().skippedCount, 1);
    EXPECT_TRUE(mv.run().skipped.front().reason.contains(u"outside -2000 to 2000 mV"_qs));
}

TEST(JournalReader, ALineTooLongIsSkippedAsItComesNeverHeld)
{
    // 100 MiB without a line end, given as a reader gives it, then a good row.
    JournalParser p(u"/runs/2026-12-24_14-05-09_pH.csv"_qs);
    p.feed(heading + row(1, 10, "7.00"));
    const std::string piece(1 << 20, 'x');
    std::size_t mostHeld = 0;
    for (int i = 0; i < 100; ++i) {
        p.feed(piece);
        mostHeld = std::max(mostHeld, p.held());
    }
    p.feed("\r\n" + row(3, 20, "7.02"));
    // And one inside a single piece, and one at the end without its line end.
    p.feed("4," + std::string(70 * 1024, 'y') + "\r\n" + row(5, 30, "7.03") + std::string(3 << 20, 'z'));
    mostHeld = std::max(mostHeld, p.held());
    p.finish();
    EXPECT_LE(mostHeld, JournalParser::longestLine + 2);
    ASSERT_EQ(p.run().rows.size(), 3u);
    EXPECT_EQ(p.run().rows[1].sn, 3);
    EXPECT_EQ(p.run().rows[2].sn, 5);
    ASSERT_EQ(p.run().skippedCount, 3);
    for (const SkippedLine& s : p.run().skipped) EXPECT_TRUE(s.reason.contains(u"64 KiB"_qs));
    EXPECT_EQ(p.run().skipped[0].line, 3);
    EXPECT_EQ(p.run().skipped[1].line, 5);
    EXPECT_EQ(p.run().skipped[2].line, 7);
}

// A journal's bytes with `rows` rows of the program's own format.
std::string manyRows(int rows, int firstSecond = 0)
{
    std::string bytes = heading;
    for (int i = 0; i < rows; ++i) {
        const QDateTime at = start.addSecs(firstSecond + i);
        bytes += std::to_string(i + 1) + "," + at.toString(u"MM-dd,HH:mm:ss"_qs).toStdString() +
                 ",7.00 pH,25.0\xC2\xB0"
                 "C(ATC)," +
                 isoStamp(at).toStdString() + ",7.00,25.0,ATC\r\n";
    }
    return bytes;
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct ChangeCase {
    const char* name;
    std::function<void(const QString& path, qint64 size)> change;
    const char* why;
};

TEST(JournalReader, AFileReplacedRotatedOrRewrittenIsReadAfreshNeverMerged)
{
    DataHome home;
    const QString path = QDir(home.path()).filePath(u"run.csv"_qs);
    const std::string first = manyRows(200000);  // 22 MiB: more than the chunks looked at per read
    const auto grow = [&](const QString& p) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray::fromStdString(manyRows(3, 300000).substr(heading.size())));
    };
    const std::vector<ChangeCase> cases{
        {"another, bigger file moved over it",
         [&](const QString& p, qint64) {
             const QString other = p + u".new"_qs;
             writeFile(other, QByteArray::fromStdString(manyRows(250000, 999)));
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::rename(other, p));
         },
         "replaced"},
        {"rotated: renamed away, a new one begun",
         [&](const QString& p, qint64) {
             ASSERT_TRUE(QFile::rename(p, p + u".1"_qs));
             writeFile(p, QByteArray::fromStdString(manyRows(5, 999)));
         },
         "replaced"},
        {"cut shorter", [&](const QString& p, qint64 size) { ASSERT_TRUE(QFile::resize(p, size / 2)); },
         "shorter"},
        {"rewritten at its start, the same size",
         [&](const QString& p, qint64) { overwrite(p, heading.size() + 20, "HACKED!!"); }, "changed"},
        {"rewritten in the middle, the same size",
         [&](const QString& p, qint64 size) { overwrite(p, size / 2, "HACKED!!"); }, "changed"},
        {"rewritten near its end, then grown",
         [&](const QString& p, qint64 size) {
             overwrite(p, size - 40, "HACKED!!");
             grow(p);
         },
         "changed"},
        {"rewritten in the middle, then grown",
         [&](const QString& p, qint64 size) {
             overwrite(p, size / 3, "HACKED!!");
             grow(p);
         },
         "changed"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, QByteArray::fromStdString(first));
        JournalReader reader(path);
        ASSERT_EQ(reader.readMore(), std::nullopt);
        ASSERT_EQ(reader.run().rows.size(), 200000u);
        c.change(path, static_cast<qint64>(first.size()));
        // A change in the middle of a growing file is found within a few reads.
        bool found = false;
        for (int read = 0; read < 8 && !found; ++read) {
            ASSERT_EQ(reader.readMore(), std::nullopt);
            found = !reader.restarted().isEmpty();
            if (found) {
                EXPECT_TRUE(reader.restarted().contains(QString::fromUtf8(c.why)))
                    << reader.restarted().toStdString();
            }
        }
        ASSERT_TRUE(found);
        // What it holds is the file as it is now, nothing of the one before.
        JournalReader fresh(path);
        ASSERT_EQ(fresh.readMore(), std::nullopt);
        ASSERT_EQ(reader.run().rows.size(), fresh.run().rows.size());
        EXPECT_EQ(reader.run().skippedCount, fresh.run().skippedCount);
        if (!reader.run().rows.empty()) {
            EXPECT_EQ(reader.run().rows.front().at, fresh.run().rows.front().at);
            EXPECT_EQ(reader.run().rows.back().sn, fresh.run().rows.back().sn);
        }
        QFile::remove(path + u".1"_qs);
    }

    // Growing the way a journal grows is no change.
    writeFile(path, QByteArray::fromStdString(first));
    JournalReader reader(path);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    for (int i = 0; i < 6; ++i) {
        grow(path);
        ASSERT_EQ(reader.readMore(), std::nullopt);
        EXPECT_TRUE(reader.restarted().isEmpty()) << reader.restarted().toStdString();
    }
    EXPECT_EQ(reader.run().rows.size(), 200000u + 18u);
}

#ifdef Q_OS_UNIX
TEST(JournalFile, OpensOnlyARegularFileAndNeverWaits)
{
    DataHome home;
    const QString folder = home.path();
    const QString fifo = QDir(folder).filePath(u"fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = QDir(folder).filePath(u"zz.csv"_qs);
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString journal = QDir(folder).filePath(u"run.csv"_qs);
    writeFile(journal, QByteArray::fromStdString(heading + row(1, 10, "7.00")));
    const QString toJournal = QDir(folder).filePath(u"link.csv"_qs);
    ASSERT_TRUE(QFile::link(journal, toJournal));
    struct Refused {
        QString path;
        const char* why;
        Error::Code code;
    };
    for (const Refused& r :
         {Refused{fifo, "FIFO", Error::Code::NotJournal}, Refused{link, "FIFO", Error::Code::NotJournal},
          Refused{u"/dev/null"_qs, "device", Error::Code::NotJournal},
          Refused{folder, "folder", Error::Code::NotJournal},
          Refused{QDir(folder).filePath(u"none.csv"_qs), "No such", Error::Code::NoFile}}) {
        SCOPED_TRACE(r.path.toStdString());
        // On its own thread: an open that waits for a FIFO's writer would hold the test up for good.
        auto opening = std::async(std::launch::async, [&r] {
            JournalFile file;
            return file.open(r.path);
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            QFile writer(fifo);  // lets the waiting open go
            writer.open(QIODevice::WriteOnly);
            FAIL() << "the open waited";
        }
        const std::optional<Error> refused = opening.get();
        ASSERT_NE(refused, std::nullopt);
        EXPECT_EQ(refused->code, r.code);
        EXPECT_TRUE(refused->reason.contains(QString::fromUtf8(r.why))) << refused->reason.toStdString();
    }
    JournalFile file;
    ASSERT_EQ(file.open(toJournal), std::nullopt);
    JournalFile same;
    ASSERT_EQ(same.open(journal), std::nullopt);
    EXPECT_EQ(file.state().identity, same.state().identity) << "a link is the file it names";
    EXPECT_EQ(file.state().size, static_cast<std::int64_t>(heading.size() + row(1, 10, "7.00").size()));
    char bytes[3] = {};
    const JournalFile::Read read = file.read(0, bytes, 3);
    EXPECT_EQ(read.bytes, 3);
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_EQ(std::string(bytes, 3), "\xEF\xBB\xBF");

    JournalReader reader(link);
    const std::optional<Error> refused = reader.readMore();
    ASSERT_NE(refused, std::nullopt);
    EXPECT_TRUE(refused->reason.contains(u"FIFO"_qs)) << refused->reason.toStdString();
}
#endif
}  // namespace
