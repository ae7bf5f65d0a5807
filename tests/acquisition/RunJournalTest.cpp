// The journal on its own: the real grid and row texts, a fake clock, real files.

#include "DataHome.h"
#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunJournal.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "support/FakeClock.h"
#include "support/RecordingDialogs.h"

#include <QFileInfo>
#include <QTimeZone>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {
const QTimeZone plusOne(3600);
const QByteArray bom = "\xEF\xBB\xBF";

// A journal fed exactly as the acquisition feeds it: run announced after the
// layout, each row written to the grid and then handed on.
class JournalRun : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "no modal box holds up acquisition";
    }
    void startRun(int mode)
    {
        state.measureMode = mode;
        state.lastMode = mode;
        state.sampleNo = 1;
        log.reset();
        journal.runStarted();
    }
    // The reading five seconds after the last one.
    void logReading(const Reading& reading)
    {
        clock.advance(5);
        applyReading(state, reading);
        log.writeRow();
        journal.rowLogged(state.sampleNo);
        log.advance();
    }

    DataHome home;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 4), plusOne)};
    WindowState state;
    LogGrid grid;
    ReadingLog log{state, grid, clock};
    RecordingDialogs dialogs;
    RunJournal journal{grid, state, clock, dialogs};
};

struct RunCase {
    const char* name;
    int mode;
    std::vector<Reading> readings;
    const char* fileName;
    const char* content;  // after the byte order mark
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class JournalContent : public JournalRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(JournalContent, HoldsHeadingsAndEveryRowWithItsFullDateTime)
{
    const RunCase& c = GetParam();
    startRun(c.mode);
    for (const Reading& r : c.readings) logReading(r);

    ASSERT_EQ(home.journals().size(), 1);
    const QString path = home.journals().front();
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.fileName));
    EXPECT_EQ(QFileInfo(path).path(), RunJournal::folder());
    EXPECT_EQ(readAll(path), bom + QByteArray(c.content));
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, JournalContent,
    ::testing::Values(RunCase{"pH",
                              0,
                              {{0, 700, 1, 250, 0, 1}, {0, 41, 0, 250, 1, 0}, {0, -5, 0, -47, 0, 1}},
                              "2026-12-24_14-05-04_pH.csv",
                              "SN,Date,Time,Measure,Temp,Logged at\r\n"
                              "1,12-24,14:05:09,7.00 pH,25.0\u00B0C(ATC),2026-12-24T14:05:09+01:00\r\n"
                              "2,12-24,14:05:14,4.1 pH,77.0\u00B0F(MTC),2026-12-24T14:05:14+01:00\r\n"
                              "3,12-24,14:05:19,-0.5 pH,-4.7\u00B0C(ATC),2026-12-24T14:05:19+01:00\r\n"},
                      RunCase{"mV",
                              1,
                              {{1, -150, 0, 250, 0, 1}, {1, 0, 0, 250, 0, 1}, {1, -2000, 0, 250, 0, 1}},
                              "2026-12-24_14-05-04_mV.csv",
                              "SN,Date,Time,Measure,Logged at\r\n"
                              "1,12-24,14:05:09,-150 mV,2026-12-24T14:05:09+01:00\r\n"
                              "2,12-24,14:05:14,0 mV,2026-12-24T14:05:14+01:00\r\n"
                              "3,12-24,14:05:19,-2000 mV,2026-12-24T14:05:19+01:00\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalRun, RowWrittenJustBeforeNewYearKeepsItsOwnYearAndSecond)
{
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 990), plusOne));
    startRun(1);
    applyReading(state, {1, 12, 0, 0, 0, 0});
    log.writeRow();
    // The clock turns over between the row's cells and the journal.
    clock.set(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 2), plusOne));
    journal.rowLogged(state.sampleNo);

    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_TRUE(readAll(home.journals().front())
                    .endsWith("\r\n1,12-31,23:59:59,12 mV,2026-12-31T23:59:59+01:00\r\n"));
}

TEST_F(JournalRun, RunsStartedInTheSameSecondGetFilesOfTheirOwn)
{
    for (int run = 0; run < 3; ++run) {
        startRun(0);
        logReading({0, 700 + run, 1, 250, 0, 1});
        clock.advance(-5);
    }
    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), u"2026-12-24_14-05-04_pH.csv");
    EXPECT_EQ(QFileInfo(files[1]).fileName(), u"2026-12-24_14-05-04_pH_2.csv");
    EXPECT_EQ(QFileInfo(files[2]).fileName(), u"2026-12-24_14-05-04_pH_3.csv");
    EXPECT_TRUE(readAll(files[2]).contains(",7.02 pH,"));
    EXPECT_TRUE(heldOpen(files[2]));

    startRun(1);  // the finished run's file is let go at once, not at the next row
    for (const QString& f : files) EXPECT_FALSE(heldOpen(f)) << f.toStdString();
}

TEST_F(JournalRun, RunWithoutReadingsLeavesNoFile)
{
    startRun(0);
    startRun(1);
    EXPECT_TRUE(home.journals().isEmpty());
}

TEST_F(JournalRun, BlockedFolderIsToldOnceAndTriedAgainAtTheNextRun)
{
    home.blockFolder();
    startRun(0);
    for (int i = 0; i < 3; ++i) logReading({0, 700, 1, 250, 0, 1});
    startRun(1);  // still blocked: no second notice for the same trouble
    logReading({1, 5, 0, 0, 0, 0});

    EXPECT_EQ(grid.TextMatrix(1, 3), u"5 mV");  // the log goes on
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].contains(RunJournal::folder())) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].contains(u"exists") || dialogs.notices[0].contains(u"directory"))
        << dialogs.notices[0].toStdString();
    EXPECT_TRUE(home.journals().isEmpty());

    home.unblockFolder();
    startRun(0);
    logReading({0, 701, 1, 250, 0, 1});
    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_TRUE(
        readAll(home.journals().front()).endsWith(",7.01 pH,25.0\u00B0C(ATC),2026-12-24T14:05:29+01:00\r\n"));
    EXPECT_EQ(dialogs.notices.size(), 1);
}

// The file-size limit makes the disk refuse bytes the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(JournalRun, DiskRefusingARowKeepsTheRowsBeforeItAndTheLogGoesOn)
{
    startRun(1);
    logReading({1, 1, 0, 0, 0, 0});
    logReading({1, 2, 0, 0, 0, 0});
    const QString path = home.journals().value(0);
    const QByteArray before = readAll(path);
    {
        // Room for a few more bytes, not for a whole row.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 10));
        logReading({1, 3, 0, 0, 0, 0});
        logReading({1, 4, 0, 0, 0, 0});
    }
    logReading({1, 5, 0, 0, 0, 0});  // the rest of this run stays in the window only

    EXPECT_EQ(readAll(path), before);  // no half row at the end
    EXPECT_EQ(grid.TextMatrix(5, 3), u"5 mV");
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].contains(path)) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].contains(u"too large")) << dialogs.notices[0].toStdString();

    startRun(0);
    logReading({0, 700, 1, 250, 0, 1});
    ASSERT_EQ(home.journals().size(), 2);
    EXPECT_TRUE(readAll(home.journals()[1])
                    .endsWith("\r\n1,12-24,14:05:34,7.00 pH,25.0\u00B0C(ATC),2026-12-24T14:05:34+01:00\r\n"));

    // Working again, so the next failure is news.
    {
        const FileSizeLimit limit(1);
        logReading({0, 700, 1, 250, 0, 1});
    }
    EXPECT_EQ(dialogs.notices.size(), 2);

    // A new file that cannot take even its headings is not left behind.
    {
        const FileSizeLimit limit(1);
        startRun(1);
        logReading({1, 6, 0, 0, 0, 0});
    }
    EXPECT_EQ(home.journals().size(), 2);
    EXPECT_EQ(dialogs.notices.size(), 2);  // the same trouble, already told
}

struct CsvCase {
    QStringList fields;
    QByteArray line;
};

void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << '"' << c.line.toStdString() << '"';
}

class CsvLine : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvLine, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(journal::csvLine(GetParam().fields), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvLine,
                         ::testing::Values(CsvCase{{u"1"_qs, u"7.00 pH"_qs}, "1,7.00 pH\r\n"},
                                           CsvCase{{u"a,b"_qs, u"c"_qs}, "\"a,b\",c\r\n"},
                                           CsvCase{{u"say \"7\""_qs}, "\"say \"\"7\"\"\"\r\n"},
                                           CsvCase{{u"two\nlines"_qs, u"cr\r"_qs},
                                                   "\"two\nlines\",\"cr\r\"\r\n"},
                                           CsvCase{{u""_qs, u""_qs}, ",\r\n"},
                                           CsvCase{{u"25.0\u00B0C(ATC)"_qs},
                                                   "25.0\xC2\xB0"
                                                   "C(ATC)\r\n"}));

struct InstantCase {
    const char* name;
    const char16_t* date;
    const char16_t* time;
    QDateTime now;
    const char16_t* stamp;
};

void PrintTo(const InstantCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowInstant : public ::testing::TestWithParam<InstantCase> {};

TEST_P(RowInstant, ComesFromTheCellsWithTheClocksYearAndOffset)
{
    const InstantCase& c = GetParam();
    EXPECT_EQ(journal::isoStamp(journal::rowInstant(c.date, c.time, c.now)), QStringView(c.stamp));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RowInstant,
    ::testing::Values(InstantCase{"SameSecond", u"03-07", u"12:00:00",
                                  QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0, 400), plusOne),
                                  u"2026-03-07T12:00:00+01:00"},
                      InstantCase{"SecondTurnedOver", u"03-07", u"11:59:59",
                                  QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0, 1), plusOne),
                                  u"2026-03-07T11:59:59+01:00"},
                      InstantCase{"YearTurnedOver", u"12-31", u"23:59:59",
                                  QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0), QTimeZone(-12600)),
                                  u"2026-12-31T23:59:59-03:30"},
                      InstantCase{"LeapDay", u"02-29", u"08:30:00",
                                  QDateTime(QDate(2028, 2, 29), QTime(8, 30, 0), QTimeZone(0)),
                                  u"2028-02-29T08:30:00+00:00"},
                      InstantCase{"CellsNotATime", u"", u"",
                                  QDateTime(QDate(2026, 3, 7), QTime(9, 1, 2, 999), QTimeZone(19800)),
                                  u"2026-03-07T09:01:02+05:30"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
