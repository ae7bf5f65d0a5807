// The journal on its own: the real grid and row texts, a fake clock, real files.

#include "DataHome.h"
#include "acquisition/Acquisition.h"
#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/ReadingText.h"
#include "acquisition/RunEvent.h"
#include "acquisition/RunJournal.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "support/CaseName.h"
#include "support/ExpectedFailures.h"
#include "support/FakeClock.h"
#include "support/HostPython.h"
#include "support/JournalText.h"
#include "support/QtPrinters.h"
#include "support/ReadingPrinter.h"
#include "support/RecordingDialogs.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "support/BerlinTime.h"
#include "support/FileSizeLimit.h"

#include <sys/mount.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <vector>

namespace {
using enum MeasureMode;
using enum Resolution;
using enum Compensation;
using enum TempUnit;

const QTimeZone plusOne(3600);
const QByteArray bom = "\xEF\xBB\xBF";

// A journal fed exactly as the acquisition feeds it: a run that ends is told
// while its rows are still in the log, the new one announced after the layout,
// each row written to the grid and then handed on with its device.
class JournalRun : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "no modal box holds up acquisition";
    }
    // Start-up's run, or a new one that ends the run before.
    void startRun(MeasureMode mode)
    {
        const bool modeChanged = started;
        if (started) journal.runEnding(state.sampleNo - 1);
        state.measureMode = modeNumber(mode);
        state.lastMode = modeNumber(mode);
        if (started)
            log.reset();
        else
            log.start();
        started = true;
        journal.runStarted({mode, clock.now(), modeChanged});
        // The logger's record of the start follows the journal's.
        journal.runEvent({RunEvent::Kind::Start, clock.now(), startDetails});
    }
    // The reading five seconds after the last one.
    void logReading(const Reading& reading)
    {
        clock.advance(5);
        logReadingNow(reading);
    }
    // The reading at the clock's time.
    void logReadingNow(const Reading& reading)
    {
        applyReading(state, reading);
        const Reading logged = log.writeRow(clock.now());
        journal.readingLogged({state.sampleNo, logged, device});
        log.advance();
    }
    // Reading n mV, five seconds after the last one.
    void logMv(int n) { logReading({Mv, n, Tenths, 0, Automatic, Fahrenheit}); }

    DataHome home;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 4), plusOne)};
    WindowState state;
    LogGrid grid;
    ReadingLog log{state, grid};
    RecordingDialogs dialogs;
    RunJournal journal{grid, clock, dialogs};
    QString device = u"/dev/ttyUSB0"_qs;  // where the readings come from
    bool started = false;                 // start-up's run has been announced
    const QString startDetails = u"COM1 (/dev/ttyUSB0), interval 5 s"_qs;
};

// The events of an events file, by name, in order.
QStringList eventNames(const QString& eventsPath)
{
    QStringList names;
    const QStringList lines =
        QString::fromUtf8(journalText(eventsPath)).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    // The number and the instant before the name hold no comma.
    for (qsizetype i = 1; i < lines.size(); ++i) names.append(lines[i].section(u',', 2, 2));
    return names;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

struct RunCase {
    const char* name;
    MeasureMode mode;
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
    EXPECT_EQ(QFileInfo(path).path(), journal::folder());
    EXPECT_EQ(journalText(path), bom + QByteArray(c.content));
    ASSERT_EQ(home.eventFiles(), QStringList{journal::eventsPath(path)});
    EXPECT_EQ(journalText(home.eventFiles().front()),
              bom +
                  "No.,At,Event,Details,Readings\r\n"
                  "1,2026-12-24T14:05:04+01:00,Start,\"COM1 (/dev/ttyUSB0), interval 5 s\",0\r\n");
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, JournalContent,
    ::testing::Values(
        RunCase{
            "pH",
            Ph,
            {{Ph, 700, Hundredths, 250, Automatic, Celsius},
             {Ph, 41, Tenths, 250, Manual, Fahrenheit},
             {Ph, -5, Tenths, -47, Automatic, Celsius}},
            "2026-12-24_14-05-04_pH.csv",
            "SN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (\u00B0C),"
            "Compensation,Device\r\n"
            "1,12-24,14:05:09,7.00 "
            "pH,25.0\u00B0C(ATC),2026-12-24T14:05:09+01:00,7.00,25.0,ATC,/dev/ttyUSB0\r\n"
            "2,12-24,14:05:14,4.1 pH,77.0\u00B0F(MTC),2026-12-24T14:05:14+01:00,4.1,25.0,MTC,/dev/ttyUSB0\r\n"
            "3,12-24,14:05:19,-0.5 "
            "pH,-4.7\u00B0C(ATC),2026-12-24T14:05:19+01:00,-0.5,-4.7,ATC,/dev/ttyUSB0\r\n"},
        RunCase{"mV",
                Mv,
                {{Mv, -150, Tenths, 250, Automatic, Celsius},
                 {Mv, 0, Tenths, 250, Automatic, Celsius},
                 {Mv, -2000, Tenths, 250, Automatic, Celsius}},
                "2026-12-24_14-05-04_mV.csv",
                "SN,Date,Time,Measure,Logged at,Reading (mV),Device\r\n"
                "1,12-24,14:05:09,-150 mV,2026-12-24T14:05:09+01:00,-150,/dev/ttyUSB0\r\n"
                "2,12-24,14:05:14,0 mV,2026-12-24T14:05:14+01:00,0,/dev/ttyUSB0\r\n"
                "3,12-24,14:05:19,-2000 mV,2026-12-24T14:05:19+01:00,-2000,/dev/ttyUSB0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalRun, RowWrittenJustBeforeNewYearKeepsItsOwnYearAndSecond)
{
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 990), plusOne));
    startRun(Mv);
    applyReading(state, {Mv, 12, Tenths, 0, Automatic, Fahrenheit});
    const Reading logged = log.writeRow(clock.now());
    // The clock turns over between the row's cells and the journal.
    clock.set(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 2), plusOne));
    journal.readingLogged({state.sampleNo, logged, device});

    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_TRUE(journalText(home.journals().front())
                    .endsWith("\r\n1,12-31,23:59:59,12 mV,2026-12-31T23:59:59+01:00,12,/dev/ttyUSB0\r\n"));
}

TEST_F(JournalRun, EachRowNamesTheDeviceItCameFrom)
{
    startRun(Mv);
    logMv(1);
    device = u"USB Serial Port (COM3)"_qs;  // the operator chose another port
    logMv(2);
    logMv(3);
    const QList<QByteArray> lines = journalText(journal.path()).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(",1,/dev/ttyUSB0\r"));
    EXPECT_TRUE(lines[2].endsWith(",2,USB Serial Port (COM3)\r"));
    EXPECT_TRUE(lines[3].endsWith(",3,USB Serial Port (COM3)\r"));
}

TEST_F(JournalRun, RunsStartedInTheSameSecondGetFilesOfTheirOwn)
{
    for (int run = 0; run < 3; ++run) {
        startRun(Ph);
        logReading({Ph, 700 + run, Hundredths, 250, Automatic, Celsius});
        clock.advance(-5);
    }
    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), u"2026-12-24_14-05-04_pH.csv");
    EXPECT_EQ(QFileInfo(files[1]).fileName(), u"2026-12-24_14-05-04_pH_2.csv");
    EXPECT_EQ(QFileInfo(files[2]).fileName(), u"2026-12-24_14-05-04_pH_3.csv");
    EXPECT_EQ(home.eventFiles(), eventsOf(files));
    EXPECT_TRUE(journalText(files[2]).contains(",7.02 pH,"));
    EXPECT_TRUE(heldOpen(files[2]));
    EXPECT_TRUE(heldOpen(journal::eventsPath(files[2])));

    startRun(Mv);  // the finished run's files are let go at once, not at the next row
    for (const QString& f : files + eventsOf(files)) EXPECT_FALSE(heldOpen(f)) << f.toStdString();
    for (const QString& f : eventsOf(files))
        EXPECT_EQ(eventNames(f), (QStringList{u"Start"_qs, u"End"_qs})) << f.toStdString();
}

TEST_F(JournalRun, RunWithoutReadingsLeavesNoFile)
{
    startRun(Ph);
    startRun(Mv);
    EXPECT_TRUE(home.journals().isEmpty());
    EXPECT_TRUE(home.eventFiles().isEmpty());
}

// "2026-12-24T14:05:09+01:00".
QString stamp(const QDateTime& at)
{
    const Reading r = logtext::stamped({}, at);
    return journal::stampText(r.loggedAt, r.utcOffset);
}

// The journal of a troubled mV run must end up exactly as that of an untroubled
// one: row k logged k x 5 s after the run started, reading k mV.
QByteArray mvJournal(const QDateTime& runStart, int rows)
{
    QByteArray bytes = bom + "SN,Date,Time,Measure,Logged at,Reading (mV),Device\r\n";
    for (int k = 1; k <= rows; ++k) {
        const QDateTime at = runStart.addSecs(5 * k);
        const QByteArray n = QByteArray::number(k);
        bytes += n + "," + at.toString(u"MM-dd,HH:mm:ss").toUtf8() + "," + n + " mV," + stamp(at).toUtf8() +
                 "," + n + ",/dev/ttyUSB0\r\n";
    }
    return bytes;
}

#ifndef Q_OS_WIN  // disks that refuse bytes: a tmpfs, a file size limit
// A disk that fills up while the run goes on, and gets room again.
class FullDisk {
public:
    virtual ~FullDisk() = default;
    virtual void fill(const QString& journalPath) = 0;
    virtual void free() = 0;
};

// A tiny file system of its own under the journal folder, filled by another file.
class TinyTmpfs final : public FullDisk {
public:
    TinyTmpfs() : folder_(journal::folder())
    {
        QDir().mkpath(folder_);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyTmpfs() override
    {
        // Detached: the journal under test may still hold its file open.
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    void fill(const QString&) override
    {
        filler_.setFileName(folder_ + u"/filler"_qs);
        ASSERT_TRUE(filler_.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler_.write(block) > 0) {
        }
        filler_.close();
    }
    void free() override { ASSERT_TRUE(filler_.remove()); }

private:
    QString folder_;
    bool mounted_ = false;
    QFile filler_;
};

// Where no file system can be mounted: the disk refuses bytes past the file's size.
class SizeLimitedDisk final : public FullDisk {
public:
    void fill(const QString& journalPath) override
    {
        limit_.emplace(static_cast<rlim_t>(QFileInfo(journalPath).size() + 10));
    }
    void free() override { limit_.reset(); }

private:
    std::optional<FileSizeLimit> limit_;
};

class JournalFullDisk : public JournalRun, public ::testing::WithParamInterface<const char*> {
protected:
    std::unique_ptr<FullDisk> makeDisk()
    {
        if (std::string_view(GetParam()) == "Tmpfs") {
            auto tmpfs = std::make_unique<TinyTmpfs>();
            if (tmpfs->mounted()) return tmpfs;
            std::cerr << "no tmpfs can be mounted here: the file-size limit stands in\n";
        }
        return std::make_unique<SizeLimitedDisk>();
    }
};

TEST_P(JournalFullDisk, RowsTheDiskRefusedAreWrittenInOrderOnceItHasRoom)
{
    const ExpectedFailures expected(u"Run journal: "_qs);
    const std::unique_ptr<FullDisk> disk = makeDisk();
    const QDateTime runStart = clock.now();
    startRun(Mv);
    int logged = 0;
    logMv(++logged);
    logMv(++logged);
    const QString path = journal.path();
    ASSERT_EQ(journalText(path), mvJournal(runStart, logged));

    disk->fill(path);
    // What is left of the file's last block still takes rows; then the disk is full.
    while (journal.whole() && logged < 500) logMv(++logged);
    ASSERT_FALSE(journal.whole()) << "the disk never filled up";
    const int refusedFrom = logged;
    for (int i = 0; i < 3; ++i) logMv(++logged);
    EXPECT_FALSE(journal.whole());
    // Only whole rows, those before the first refused one.
    EXPECT_EQ(journalText(path), mvJournal(runStart, refusedFrom - 1));
    EXPECT_EQ(grid.text(logged, 3), QString::number(logged) + u" mV");  // the log goes on
    ASSERT_EQ(dialogs.notices.size(), 1);                               // once for the whole stretch
    EXPECT_EQ(dialogs.showing(), dialogs.notices);
    EXPECT_TRUE(dialogs.notices[0].contains(native(path))) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].contains(u"No space left") || dialogs.notices[0].contains(u"too large"))
        << dialogs.notices[0].toStdString();

    disk->free();
    logMv(++logged);
    EXPECT_TRUE(journal.whole());
    EXPECT_EQ(journalText(path), mvJournal(runStart, logged));
    EXPECT_EQ(home.journals(), QStringList{path});
    EXPECT_EQ(home.eventFiles(), eventsOf({path}));
    EXPECT_TRUE(dialogs.showing().isEmpty()) << "the notice goes when the journal is whole again";

    // A later trouble is news again.
    disk->fill(path);
    while (journal.whole() && logged < 1000) logMv(++logged);
    EXPECT_EQ(dialogs.notices.size(), 2);
    disk->free();
    logMv(++logged);
    EXPECT_EQ(journalText(path), mvJournal(runStart, logged));
    EXPECT_TRUE(dialogs.showing().isEmpty());
    // Each stretch of trouble is in the run's record, kept until the disk took it.
    EXPECT_EQ(eventNames(journal.eventsPath()),
              (QStringList{u"Start"_qs, u"Journal refused by the disk"_qs, u"Journal whole again"_qs,
                           u"Journal refused by the disk"_qs, u"Journal whole again"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Disks, JournalFullDisk, ::testing::Values("Tmpfs", "FileSizeLimit"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(JournalRun, RunEndingOnAFullDiskGetsItsRowsWrittenBeforeTheNextRunsOnes)
{
    const ExpectedFailures expected(u"Run journal: "_qs);
    const QDateTime mvStart = clock.now();
    startRun(Mv);
    logMv(1);
    logMv(2);
    const QString mvPath = journal.path();
    {
        const FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(mvPath).size() + 10));
        logMv(3);
        startRun(Ph);  // the log of the mV run is cleared with row 3 still to write
        logReading({Ph, 700, Hundredths, 250, Automatic, Celsius});
        EXPECT_FALSE(journal.whole());
    }
    logReading({Ph, 701, Hundredths, 250, Automatic, Celsius});
    EXPECT_TRUE(journal.whole());
    EXPECT_EQ(journalText(mvPath), mvJournal(mvStart, 3));
    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], mvPath);
    EXPECT_EQ(home.eventFiles(), eventsOf(files));
    EXPECT_EQ(eventNames(journal::eventsPath(mvPath)),
              (QStringList{u"Start"_qs, u"Journal refused by the disk"_qs, u"End"_qs}));
    EXPECT_EQ(
        journalText(files[1]),
        bom +
            "SN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (\u00B0C),Compensation,Device\r\n"
            "1,12-24,14:05:24,7.00 "
            "pH,25.0\u00B0C(ATC),2026-12-24T14:05:24+01:00,7.00,25.0,ATC,/dev/ttyUSB0\r\n"
            "2,12-24,14:05:29,7.01 "
            "pH,25.0\u00B0C(ATC),2026-12-24T14:05:29+01:00,7.01,25.0,ATC,/dev/ttyUSB0\r\n");
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.showing().isEmpty());
}

#endif

TEST_F(JournalRun, BlockedFolderIsToldOnceAndTheWholeRunIsWrittenWhenItClears)
{
    const ExpectedFailures expected(u"Run journal: "_qs);
    home.blockFolder();
    startRun(Ph);
    for (int i = 0; i < 3; ++i) logReading({Ph, 700 + i, Hundredths, 250, Automatic, Celsius});
    EXPECT_EQ(grid.text(3, 3), u"7.02 pH");  // the log goes on
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].contains(native(journal::folder()))) << dialogs.notices[0].toStdString();
    EXPECT_TRUE(dialogs.notices[0].contains(u"exists") || dialogs.notices[0].contains(u"directory"))
        << dialogs.notices[0].toStdString();
    EXPECT_TRUE(home.journals().isEmpty());
    EXPECT_TRUE(home.eventFiles().isEmpty());
    EXPECT_FALSE(journal.whole());

    home.unblockFolder();
    logReading({Ph, 703, Hundredths, 250, Automatic, Celsius});
    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_EQ(home.eventFiles(), eventsOf(home.journals()));
    const QStringList lines =
        QString::fromUtf8(journalText(home.journals().front())).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(lines[k].startsWith(QString::number(k) + u",12-24,14:05:" +
                                        QString::number(4 + 5 * k).rightJustified(2, u'0') + u",7.0" +
                                        QString::number(k - 1) + u" pH,"))
            << lines[k].toStdString();
    EXPECT_EQ(eventNames(journal.eventsPath()),
              (QStringList{u"Start"_qs, u"Journal refused by the disk"_qs, u"Journal whole again"_qs}));
    EXPECT_TRUE(journal.whole());
    EXPECT_TRUE(dialogs.showing().isEmpty());
    EXPECT_EQ(dialogs.notices.size(), 1);
}

// What another program may do to the journal file while the run goes on.
struct ReplaceCase {
    const char* name;
    void (*act)(const QString& path);
    qsizetype files;  // journal files of the mV run afterwards
    // Where the other program's file is afterwards (empty: nowhere), and what it holds.
    QString (*leftAt)(const QString& path);
    QByteArray (*leftHolds)(const QByteArray& twoRows);
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

const QByteArray editorsText = "what the spreadsheet program saved\r\n";
const QByteArray foreignLine = "a line another program appended\r\n";

QString samePath(const QString& p)
{
    return p;
}

#ifndef Q_OS_WIN
// As an editor saves over a file: the new one takes the name in one step.
void replaceByRename(const QString& from, const QString& to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}
#endif

void appendTo(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Each way, while the run goes on (false) and after the run ended with rows the
// disk refused, which are still to be written (true; Linux's file size limit
// refuses them).
auto runEndedCases()
{
#ifdef Q_OS_WIN
    return ::testing::Values(false);
#else
    return ::testing::Bool();
#endif
}

class JournalReplaced : public JournalRun,
                        public ::testing::WithParamInterface<std::tuple<ReplaceCase, bool>> {};

TEST_P(JournalReplaced, NextRowGoesOnInANewFileHoldingTheWholeRun)
{
    const auto& [c, runEnded] = GetParam();
    const ExpectedFailures expected(u"Run journal: "_qs);
    const QDateTime runStart = clock.now();
    startRun(Mv);
    logMv(1);
    logMv(2);
    const QString oldPath = journal.path();
    const QByteArray twoRows = readAll(oldPath);
    if (runEnded) {
#ifndef Q_OS_WIN
        {
            const FileSizeLimit limit(static_cast<rlim_t>(twoRows.size() + 10));
            logMv(3);
            startRun(Ph);  // the mV run ends with row 3 not on disk
        }
        c.act(oldPath);
        logReading({Ph, 700, Hundredths, 250, Automatic, Celsius});
#endif
    } else {
        c.act(oldPath);
        logMv(3);
        logMv(4);
    }
    const int rows = runEnded ? 3 : 4;

    // Whatever the other program left is left alone: nothing of Varnel's is written into it.
    const QString left = c.leftAt(oldPath);
    QStringList wholeRun;
    QStringList mvFiles;
    for (const QString& f : home.journals()) {
        if (QFileInfo(f).fileName().contains(u"_pH")) continue;
        mvFiles.append(f);
        if (f != left && journalText(f) == mvJournal(runStart, rows)) wholeRun.append(f);
    }
    ASSERT_EQ(wholeRun.size(), 1) << "one new file holds the whole run";
    const QString newPath = wholeRun[0];
    // Never a name the run's files had, so no notice names one file for two.
    EXPECT_EQ(QFileInfo(newPath).fileName(), journal::fileName(runStart, Mv, 2));
    EXPECT_EQ(heldOpen(newPath), !runEnded);
    EXPECT_EQ(heldOpen(journal::eventsPath(newPath)), !runEnded);
    if (!left.isEmpty()) {
        EXPECT_EQ(readAll(left), c.leftHolds(twoRows)) << left.toStdString();
    }
    EXPECT_EQ(mvFiles.size(), c.files);
    // The old events file stays as it was; the new one holds the run's events whole.
    QStringList mvEvents = home.eventFiles();
    mvEvents.removeIf([](const QString& f) { return QFileInfo(f).fileName().contains(u"_pH"); });
    EXPECT_EQ(mvEvents, eventsOf({oldPath, newPath}));
    EXPECT_EQ(eventNames(journal::eventsPath(oldPath)), QStringList{u"Start"_qs});
    if (runEnded)  // the ended run's record says where it went, after its end
        EXPECT_EQ(
            eventNames(journal::eventsPath(newPath)),
            (QStringList{u"Start"_qs, u"Journal refused by the disk"_qs, u"End"_qs, u"Journal moved"_qs}));
    else
        EXPECT_EQ(eventNames(journal::eventsPath(newPath)), (QStringList{u"Start"_qs, u"Journal moved"_qs}));
    const qsizetype told =
        std::count_if(dialogs.notices.begin(), dialogs.notices.end(), [&](const QString& n) {
            return n.contains(native(oldPath) + u" was deleted or replaced") && n.contains(native(newPath));
        });
    EXPECT_EQ(told, 1) << dialogs.notices.join(u"\n---\n"_qs).toStdString();
    EXPECT_EQ(dialogs.notices.size(), runEnded ? 2 : 1);
    EXPECT_TRUE(journal.whole());
}

// How another program changes the journal under Varnel: the ways that move or
// delete the file, and the ways that change what it holds.
#ifndef Q_OS_WIN
std::vector<ReplaceCase> movingCases()
{
    return {
        ReplaceCase{"Deleted", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, 1,
                    [](const QString&) { return QString(); }, nullptr},
        ReplaceCase{"RenamedAway", [](const QString& p) { ASSERT_TRUE(QFile::rename(p, p + u".moved.csv")); },
                    2, [](const QString& p) -> QString { return p + u".moved.csv"; },
                    [](const QByteArray& twoRows) { return twoRows; }},
        // As an editor saves: the new text goes to a file of its own, which then takes the name.
        ReplaceCase{"ReplacedByRename",
                    [](const QString& p) {
                        QFile saved(p + u".tmp"_qs);
                        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
                        saved.write(editorsText);
                        saved.close();
                        replaceByRename(saved.fileName(), p);
                    },
                    2, samePath, [](const QByteArray&) { return editorsText; }}};
}

#endif

std::vector<ReplaceCase> changingCases()
{
    return {// ": > file", or a log rotation that copies the file and empties it.
            ReplaceCase{"Truncated", [](const QString& p) { ASSERT_TRUE(QFile::resize(p, 0)); }, 2, samePath,
                        [](const QByteArray&) { return QByteArray(); }},
            ReplaceCase{"TruncatedAndWritten",
                        [](const QString& p) {
                            ASSERT_TRUE(QFile::resize(p, 0));
                            appendTo(p, foreignLine);
                        },
                        2, samePath, [](const QByteArray&) { return foreignLine; }},
            ReplaceCase{"AppendedTo", [](const QString& p) { appendTo(p, foreignLine); }, 2, samePath,
                        [](const QByteArray& twoRows) -> QByteArray { return twoRows + foreignLine; }}};
}

// Windows keeps an open file from being deleted, renamed or replaced unless its
// opener allows it, and the journal does not: there the file only changes.
std::vector<ReplaceCase> replaceCases()
{
    std::vector<ReplaceCase> cases = changingCases();
#ifndef Q_OS_WIN
    const std::vector<ReplaceCase> moving = movingCases();
    cases.insert(cases.begin(), moving.begin(), moving.end());
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, JournalReplaced,
                         ::testing::Combine(::testing::ValuesIn(replaceCases()), runEndedCases()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "AfterTheRunEnded" : "");
                         });

#ifdef Q_OS_WIN
// Other programs may read the running journal, not delete, rename or replace it:
// each of those is refused, and the run goes on whole in its file.
TEST_F(JournalRun, OtherProgramsCannotMoveTheOpenJournal)
{
    const QDateTime runStart = clock.now();
    startRun(Mv);
    logMv(1);
    const QString path = journal.path();
    EXPECT_EQ(journalText(path), mvJournal(runStart, 1)) << "others may read it";
    EXPECT_FALSE(QFile::remove(path));
    EXPECT_FALSE(QFile::rename(path, path + u".moved.csv"_qs));
    QFile saved(path + u".tmp"_qs);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(editorsText);
    saved.close();
    EXPECT_FALSE(MoveFileExW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(saved.fileName()).utf16()),
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), MOVEFILE_REPLACE_EXISTING));
    logMv(2);
    EXPECT_EQ(journalText(path), mvJournal(runStart, 2));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_TRUE(journal.whole());
}
#endif

#ifndef Q_OS_WIN  // local time in Europe/Berlin through TZ
// Rows the disk refused are written later, when the clock may read something
// else entirely; each keeps the instant it was logged at. The clock of each
// row is given in UTC; the journal's folder is blocked until the last row.
struct LateCase {
    const char* name;
    std::vector<qint64> rowsAt;  // seconds since the epoch
    std::vector<const char*> stamps;
    bool runEnds;  // the run ends (a change of mode) before the disk takes its rows
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class JournalLateRows : public JournalRun, public ::testing::WithParamInterface<LateCase> {};

TEST_P(JournalLateRows, KeepTheInstantTheyWereLoggedAt)
{
    const LateCase& c = GetParam();
    const BerlinTime berlin;
    const ExpectedFailures expected(u"Run journal: "_qs);
    home.blockFolder();
    clock.set(QDateTime::fromSecsSinceEpoch(c.rowsAt.front()).toLocalTime());
    startRun(Mv);
    for (std::size_t i = 0; i < c.rowsAt.size(); ++i) {
        clock.set(QDateTime::fromSecsSinceEpoch(c.rowsAt[i]).toLocalTime());
        logReadingNow({Mv, static_cast<int>(i) + 1, Tenths, 0, Automatic, Fahrenheit});
    }
    ASSERT_FALSE(journal.whole());
    if (c.runEnds) startRun(Ph);
    // A minute after the last row the disk takes rows again.
    clock.set(QDateTime::fromSecsSinceEpoch(c.rowsAt.back() + 60).toLocalTime());
    home.unblockFolder();
    if (c.runEnds)
        logReading({Ph, 700, Hundredths, 250, Automatic, Celsius});
    else
        logMv(99);  // the row that brings the others
    ASSERT_TRUE(journal.whole());

    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), c.runEnds ? 2 : 1);
    const auto mv =
        std::find_if(files.begin(), files.end(), [](const QString& f) { return f.endsWith(u"_mV.csv"); });
    ASSERT_NE(mv, files.end());
    EXPECT_EQ(home.eventFiles(), eventsOf(files));
    const QStringList lines = QString::fromUtf8(journalText(*mv)).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + static_cast<qsizetype>(c.stamps.size()) + (c.runEnds ? 0 : 1))
        << lines.join(u"\n"_qs).toStdString();
    for (std::size_t i = 0; i < c.stamps.size(); ++i)
        EXPECT_EQ(lines[static_cast<qsizetype>(i) + 1].section(u',', 4, 4), QString::fromLatin1(c.stamps[i]))
            << lines[static_cast<qsizetype>(i) + 1].toStdString();
}

// 25 October 2026 in Berlin: 01:00 UTC is 03:00 CEST, which becomes 02:00 CET.
constexpr qint64 autumn = 1'792'887'600;  // 2026-10-25T00:20:00Z, 02:20 CEST
const std::vector<qint64> repeatedHour{autumn, autumn + 1200, autumn + 3000, autumn + 4200};
const std::vector<const char*> repeatedHourStamps{"2026-10-25T02:20:00+02:00", "2026-10-25T02:40:00+02:00",
                                                  "2026-10-25T02:10:00+01:00", "2026-10-25T02:30:00+01:00"};
// The clock is set back a day between two rows: the later row reads the day before.
constexpr qint64 spring = 1'772'874'000;  // 2026-03-07T09:00:00Z, 10:00 CET
const std::vector<qint64> setBack{spring, spring + 5, spring + 10 - 86400};
const std::vector<const char*> setBackStamps{"2026-03-07T10:00:00+01:00", "2026-03-07T10:00:05+01:00",
                                             "2026-03-06T10:00:10+01:00"};

INSTANTIATE_TEST_SUITE_P(
    Clocks, JournalLateRows,
    ::testing::Values(LateCase{"RepeatedHour", repeatedHour, repeatedHourStamps, false},
                      LateCase{"RepeatedHourRunEnded", repeatedHour, repeatedHourStamps, true},
                      LateCase{"ClockSetBackADay", setBack, setBackStamps, false},
                      LateCase{"ClockSetBackADayRunEnded", setBack, setBackStamps, true}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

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
                                                   "C(ATC)\r\n"}),
                         casename::Printed());

// The tests' reader of a run's files: a whole chain reads as the text without
// its fingerprints; a file whose chain does not hold fails the test reading
// it, naming the file.
struct ChainDamage {
    const char* name;
    QByteArray (*damage)(const QByteArray& whole);
    const char* failure;
};

void PrintTo(const ChainDamage& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList chainHeading{u"SN"_qs, u"Reading (mV)"_qs, u"Fingerprint"_qs};

QByteArray chainedFile(const QStringList& heading)
{
    QByteArray last = fingerprint::seed(journal::csvText(heading));
    QByteArray bytes = bom + journal::csvLine(heading);
    bytes += journal::chainedLine({u"1"_qs, u"-150"_qs}, last);
    bytes += journal::chainedLine({u"2"_qs, u"a,b"_qs}, last);
    bytes += journal::chainedLine({u"3"_qs, u"7"_qs}, last);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(JournalText, ReadsAWholeChainAsTheTextWithoutItsFingerprints)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"run.csv"_qs);
    writeFile(path, chainedFile(chainHeading));
    EXPECT_EQ(journalText(path), bom + "SN,Reading (mV)\r\n1,-150\r\n2,\"a,b\"\r\n3,7\r\n");
    EXPECT_EQ(readChained(path), chainedFile(chainHeading));
    EXPECT_TRUE(isFingerprint(QString::fromLatin1(chainedFile(chainHeading).right(66).left(64))));
    EXPECT_FALSE(isFingerprint(QString(64, u'A')));
    EXPECT_FALSE(isFingerprint(QString(63, u'a')));
}

class JournalTextDamage : public ::testing::TestWithParam<ChainDamage> {};

TEST_P(JournalTextDamage, FailsTheTestNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"damaged-run.csv"_qs);
    writeFile(path, GetParam().damage(chainedFile(chainHeading)));
    EXPECT_NONFATAL_FAILURE(journalText(path), "damaged-run.csv");
    EXPECT_NONFATAL_FAILURE(journalText(path), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, JournalTextDamage,
    ::testing::Values(
        ChainDamage{"ValueChanged",
                    [](const QByteArray& b) { return QByteArray(b).replace(",-150,", ",-151,"); },
                    "chain is broken"},
        ChainDamage{"LineDeleted",
                    [](const QByteArray& b) {
                        QList<QByteArray> lines = b.split('\n');
                        lines.removeAt(2);
                        return lines.join('\n');
                    },
                    "chain is broken"},
        ChainDamage{"LinesSwapped",
                    [](const QByteArray& b) {
                        QList<QByteArray> lines = b.split('\n');
                        lines.swapItemsAt(1, 2);
                        return lines.join('\n');
                    },
                    "chain is broken"},
        ChainDamage{"LastLineCutOff", [](const QByteArray& b) { return b.chopped(10); }, "chain is broken"},
        ChainDamage{"Empty", [](const QByteArray&) { return QByteArray(); },
                    "heading ends in no fingerprint"},
        ChainDamage{"HeadingWithoutFingerprint",
                    [](const QByteArray&) {
                        return chainedFile({u"SN"_qs, u"Reading (mV)"_qs});
                    },
                    "heading ends in no fingerprint"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StampCase {
    const char* name;
    QDateTime at;
    const char16_t* stamp;
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoggedAt : public ::testing::TestWithParam<StampCase> {};

TEST_P(LoggedAt, IsTheLocalTimeToTheSecondWithItsOffset)
{
    EXPECT_EQ(stamp(GetParam().at), QStringView(GetParam().stamp));
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, LoggedAt,
    ::testing::Values(
        StampCase{"MillisecondsDropped", QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0, 999), plusOne),
                  u"2026-03-07T12:00:00+01:00"},
        StampCase{"YearsEndWestOfUtc", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), QTimeZone(-12600)),
                  u"2026-12-31T23:59:59-03:30"},
        StampCase{"LeapDay", QDateTime(QDate(2028, 2, 29), QTime(8, 30, 0), QTimeZone(0)),
                  u"2028-02-29T08:30:00+00:00"},
        StampCase{"HalfHourEast", QDateTime(QDate(2026, 3, 7), QTime(9, 1, 2), QTimeZone(19800)),
                  u"2026-03-07T09:01:02+05:30"},
        StampCase{"BeforeTheEpoch", QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0), QTimeZone(0)),
                  u"1969-12-31T23:00:00+00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Python's csv module, as a lab's script reads a journal: the records as lists of
// fields, and the numbers of the columns named in `numeric` turned into floats.
QJsonObject readWithPython(const QString& path, const QList<int>& numeric = {})
{
    static const QString script =
        uR"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
cols = [int(c) for c in sys.argv[2:]]
print(json.dumps({'rows': rows, 'numbers': [[float(r[c]) for c in cols] for r in rows[1:]]}))
)"_qs;
    QStringList args{pythonPath(path)};
    for (const int c : numeric) args.append(QString::number(c));
    const PythonRun python = runPython(script, args);
    if (!python.error.isEmpty()) {
        ADD_FAILURE() << "python3 could not read " << path.toStdString() << ": "
                      << python.error.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.out).object();
}

QStringList texts(const QJsonValue& row)
{
    QStringList fields;
    for (const QJsonValue& v : row.toArray()) fields.append(v.toString());
    return fields;
}

TEST_F(JournalRun, PythonsCsvReaderGetsTheTextsAndNumbersBack)
{
    startRun(Ph);
    logReading({Ph, 700, Hundredths, 250, Automatic, Celsius});
    logReading({Ph, 41, Tenths, 250, Manual, Fahrenheit});
    logReading({Ph, -5, Tenths, -47, Automatic, Celsius});
    readChained(journal.path());
    const QJsonObject read = readWithPython(journal.path(), {6, 7});
    const QJsonArray rows = read[u"rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(texts(rows[0]), (QStringList{u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs,
                                           u"Logged at"_qs, u"Reading (pH)"_qs, u"Temperature (\u00B0C)"_qs,
                                           u"Compensation"_qs, u"Device"_qs, u"Fingerprint"_qs}));
    // Each row ends in its fingerprint, a field of its own.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList fields = texts(rows[r]);
        ASSERT_EQ(fields.size(), 11) << "row " << r;
        EXPECT_TRUE(isFingerprint(fields.back())) << fields.back().toStdString();
    }
    EXPECT_EQ(texts(rows[2]).mid(0, 10), (QStringList{u"2"_qs, u"12-24"_qs, u"14:05:14"_qs, u"4.1 pH"_qs,
                                                      u"77.0\u00B0F(MTC)"_qs, u"2026-12-24T14:05:14+01:00"_qs,
                                                      u"4.1"_qs, u"25.0"_qs, u"MTC"_qs, u"/dev/ttyUSB0"_qs}));
    const QJsonArray numbers = read[u"numbers"].toArray();
    ASSERT_EQ(numbers.size(), 3);
    const double expected[3][2] = {{7.0, 25.0}, {4.1, 25.0}, {-0.5, -4.7}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(numbers[r][0].toDouble(), expected[r][0]) << "row " << r + 1;
        EXPECT_DOUBLE_EQ(numbers[r][1].toDouble(), expected[r][1]) << "row " << r + 1;
    }
}

TEST(CsvRoundTrip, PythonsCsvReaderGetsEveryFieldBack)
{
    const QList<QStringList> records{{u"a,b"_qs, u"say \"7\""_qs, u""_qs},
                                     {u"two\nlines"_qs, u"cr\r"_qs, u"\"\""_qs},
                                     {u"25.0\u00B0C(ATC)"_qs, u" lead and trail "_qs, u",\r\n\""_qs}};
    QTemporaryDir dir;
    QFile file(dir.filePath(u"round.csv"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bom);
    for (const QStringList& r : records) file.write(journal::csvLine(r));
    file.close();

    const QJsonArray rows = readWithPython(file.fileName())[u"rows"].toArray();
    ASSERT_EQ(rows.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) EXPECT_EQ(texts(rows[i]), records[i]) << "record " << i;
}

struct NumbersCase {
    Reading reading;
    QStringList numbers;
};

void PrintTo(const NumbersCase& c, std::ostream* os)
{
    PrintTo(c.reading, os);
}

class JournalNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(JournalNumbers, AreTheReadingsOwn)
{
    EXPECT_EQ(journal::numbers(GetParam().reading), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, JournalNumbers,
    ::testing::Values(
        NumbersCase{{Ph, 700, Hundredths, 250, Automatic, Celsius}, {u"7.00"_qs, u"25.0"_qs, u"ATC"_qs}},
        NumbersCase{{Ph, -5, Tenths, -47, Manual, Celsius}, {u"-0.5"_qs, u"-4.7"_qs, u"MTC"_qs}},
        // Degrees C whatever the Temp cell shows.
        NumbersCase{{Ph, 41, Tenths, 250, Manual, Fahrenheit}, {u"4.1"_qs, u"25.0"_qs, u"MTC"_qs}},
        NumbersCase{{Ph, 41, Tenths, -200, Automatic, Fahrenheit}, {u"4.1"_qs, u"-20.0"_qs, u"ATC"_qs}},
        NumbersCase{{Ph, 0, Hundredths, -5, Automatic, Celsius}, {u"0.00"_qs, u"-0.5"_qs, u"ATC"_qs}},
        NumbersCase{{Mv, -2000, Tenths, 250, Automatic, Celsius}, {u"-2000"_qs}},
        NumbersCase{{Mv, 0, Hundredths, 0, Automatic, Fahrenheit}, {u"0"_qs}}),
    [](const auto& info) {
        // The reading's own settings; its stamps are the same in every case.
        const Reading& r = info.param.reading;
        std::ostringstream text;
        PrintTo(r.mode, &text);
        text << ' ' << r.value << ' ';
        PrintTo(r.resolution, &text);
        text << " temp " << r.tempValue << ' ';
        PrintTo(r.compensation, &text);
        text << ' ';
        PrintTo(r.unit, &text);
        return casename::spelled(text.str());
    });

}  // namespace
