// A run's record beside its readings, through the real logger on a meter's
// pseudo-terminal: its events in order, its details, the fingerprint chain of
// its files, and a file overwritten in place by another program.

#include "DataHome.h"
#include "acquisition/ChainCheck.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/Logger.h"
#include "meter/PortNotice.h"
#include "support/ComDevices.h"
#include "support/DeviceLink.h"
#include "support/ErrorPrinter.h"
#include "support/ExpectedFailures.h"
#include "support/FakeClock.h"
#include "support/JournalText.h"
#include "support/Pty.h"
#include "support/RecordingDialogs.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// What the events file holds, each line's event and details (the number, the
// instant and the fingerprint left out), after its chain is checked whole.
QStringList eventsOf(const QString& journal)
{
    QStringList events;
    const QStringList lines =
        QString::fromUtf8(journalText(journal::eventsPath(journal))).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        events.append(lines[i].section(u',', 2, 2) + u": "_qs + lines[i].section(u',', 3, -1));
    return events;
}

class Record : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef Q_OS_WIN
        devices.set(1, meter.slavePath());
#else
        // A name of the test's own for the device, which a pulled cable takes away.
        ASSERT_TRUE(link.pointAt(meter.slavePath()));
        devices.set(1, link.path());
#endif
        logger = std::make_unique<Logger>(clock, dialogs);
        logger->start();
        ASSERT_TRUE(logger->port().isOpen()) << testing::PrintToString(logger->port().trouble());
    }
    // One second; with a frame, the meter sends it first and it is logged.
    void tick(const char* frame = nullptr)
    {
        if (frame) {
            ASSERT_TRUE(meter.write(frame));
            // The tick reads what has reached the program's side of the line.
            const QDeadlineTimer deadline(5000);
            while (meter.queued() < static_cast<int>(std::strlen(frame)) && !deadline.hasExpired())
                QThread::usleep(200);
        }
        QCoreApplication::processEvents();
        clock.advance(1);
        logger->tick();
    }
    void every(int seconds, const char* frame)
    {
        for (int i = 0; i < seconds; ++i) tick(frame);
    }
    QString journalPath() const
    {
        return logger->journal().path();
    }

    DataHome home;
    ComDevices devices;
    ScopedEnv login{"USERNAME", QByteArray("lab")};
#ifndef Q_OS_WIN
    DeviceLink link;
#endif
    Pty meter;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 0))};
    RecordingDialogs dialogs;
    std::unique_ptr<Logger> logger;
};

#ifndef Q_OS_WIN  // a device name that a pulled cable takes away
// Everything that happens to the run is kept, in order, with the readings
// logged by then; each excursion past a limit once, with a notice while it lasts.
TEST_F(Record, TellsWhatHappenedToTheRunInOrder)
{
    logger->setInterval(1);
    RunDetails details = logger->details();
    EXPECT_EQ(details.operatorName, u"lab") << "the login name";
    details.sample = u"Buffer 7, lot 12"_qs;
    details.calibration = u"pH 4/7/10, slope 98.6 %"_qs;
    details.upperLimit = 7.05;
    logger->setDetails(details);
    tick("<6A8C08FA>");  // 7.00 pH
    tick("<6A9208FA>");  // 7.06 pH: above
    tick("<6A9C08FA>");  // 7.16 pH: still above, told once
    ASSERT_EQ(dialogs.showing().size(), 1);
    EXPECT_TRUE(dialogs.showing()[0].contains(u"7.06 pH, above the upper limit 7.05 pH"_qs))
        << dialogs.showing()[0].toStdString();
    tick("<6A8D08FA>");  // 7.01 pH: back inside
    EXPECT_TRUE(dialogs.showing().isEmpty()) << "the notice goes with the excursion";

    // The cable is pulled and plugged back in.
    meter.closeMaster();
    link.remove();
    tick();
    Pty replugged;
    ASSERT_TRUE(link.pointAt(replugged.slavePath()));
    tick();
    ASSERT_TRUE(logger->port().isOpen());
    logger->choosePort(3);  // no device there: back on COM1
    logger->finish();

    const QString device = link.path();
    QStringList events = eventsOf(journalPath());
    ASSERT_EQ(events.size(), 12) << events.join(u'|').toStdString();
    // The port that could not be opened says why in the system's words.
    const QString portChanged = events.takeAt(10);
    EXPECT_TRUE(portChanged.startsWith(u"Port changed: \"COM3 ("_qs + ComDevices::absentPath(3) +
                                       u"), not open: "_qs))
        << portChanged.toStdString();
    EXPECT_TRUE(portChanged.endsWith(u"; back on COM1 ("_qs + device + u")\",4"_qs))
        << portChanged.toStdString();
    EXPECT_EQ(events,
              (QStringList{u"Start: \"COM1 ("_qs + device + u"), interval 5 s\",0"_qs, u"Operator: lab,0"_qs,
                           u"Interval changed: 1 s,0"_qs, u"Sample: \"Buffer 7, lot 12\",0"_qs,
                           u"Calibration: \"pH 4/7/10, slope 98.6 %\",0"_qs, u"Upper limit: 7.05 pH,0"_qs,
                           u"Outside limit: \"7.06 pH, above the upper limit 7.05 pH\",2"_qs,
                           u"Back inside limits: 7.01 pH,4"_qs,
                           u"Device lost: \"COM1 ("_qs + device + u"), not open: the device went away\",4"_qs,
                           u"Device back: COM1 ("_qs + device + u"),4"_qs, u"End: Varnel closed,4"_qs}));
}
#endif

// A new run (the other mode) keeps who measures what and how it was
// calibrated, records them for itself, and starts with no note and no limits.
TEST_F(Record, ANewRunKeepsTheSampleOperatorAndCalibration)
{
    RunDetails details = logger->details();
    details.sample = u"S-1"_qs;
    details.calibration = u"two-point"_qs;
    details.note = u"first line\nsecond line"_qs;
    details.lowerLimit = 6.5;
    logger->setDetails(details);
    every(5, "<6A8C08FA>");
    const QString phJournal = journalPath();
    every(5, "<073A08FA>");  // -150 mV
    ASSERT_NE(journalPath(), phJournal);

    EXPECT_EQ(logger->details().sample, u"S-1");
    EXPECT_EQ(logger->details().calibration, u"two-point");
    EXPECT_EQ(logger->details().operatorName, u"lab");
    EXPECT_TRUE(logger->details().note.isEmpty());
    EXPECT_FALSE(logger->details().lowerLimit);
    logger->finish();
    EXPECT_EQ(eventsOf(journalPath()),
              (QStringList{u"Start: \""_qs + portnotice::nameOf(logger->port()) + u", interval 5 s\",0"_qs,
                           u"Sample: S-1,0"_qs, u"Operator: lab,0"_qs, u"Calibration: two-point,0"_qs,
                           u"End: Varnel closed,1"_qs}));
    // The note of two lines is one record of the pH run's events file.
    EXPECT_TRUE(eventsOf(phJournal).contains(u"Note: first line second line,0"_qs));
}

struct Tampering {
    const char* name;
    // The journal's lines (heading first, without line ends) as another program leaves them.
    void (*tamper)(QList<QByteArray>& lines);
    bool lastLineEnded;
    ChainCheck::Verdict verdict;
    std::int64_t line;  // the first line named, the heading being 1
};

void PrintTo(const Tampering& t, std::ostream* os)
{
    *os << t.name;
}

class Tamper : public Record, public ::testing::WithParamInterface<Tampering> {};

// The chain names the first line that is not as written, and how: whatever
// is done to a journal of five readings.
TEST_P(Tamper, TheChainNamesTheFirstLineNotAsWritten)
{
    every(25, "<6A8C08FA>");
    logger->finish();
    QList<QByteArray> lines = readChained(journalPath()).split('\n');
    ASSERT_EQ(lines.takeLast(), QByteArray()) << "the file ends in a line end";
    for (QByteArray& l : lines) l.chop(1);  // the CR
    ASSERT_EQ(lines.size(), 6);
    GetParam().tamper(lines);

    ChainCheck check;
    for (qsizetype i = 0; i < lines.size(); ++i)
        check.line(lines[i], i + 1 < lines.size() || GetParam().lastLineEnded);
    const ChainCheck::Result result = check.finish();
    EXPECT_EQ(ChainCheck::name(result.verdict), std::string(ChainCheck::name(GetParam().verdict)));
    EXPECT_EQ(result.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Tamper,
    ::testing::Values(Tampering{"Untouched", [](QList<QByteArray>&) {}, true, ChainCheck::Verdict::Intact, 0},
                      Tampering{"ValueEdited",
                                [](QList<QByteArray>& l) { l[3].replace(",7.00 pH,", ",4.00 pH,"); }, true,
                                ChainCheck::Verdict::Changed, 4},
                      Tampering{"LineDeleted", [](QList<QByteArray>& l) { l.removeAt(2); }, true,
                                ChainCheck::Verdict::Deleted, 3},
                      Tampering{"ForeignLineInserted",
                                [](QList<QByteArray>& l) {
                                    l.insert(3,
                                             "9,12-24,14:06:00,7.00 pH,25.0\xC2\xB0"
                                             "C(ATC)");
                                },
                                true, ChainCheck::Verdict::Inserted, 4},
                      Tampering{"TwoLinesSwapped", [](QList<QByteArray>& l) { l.swapItemsAt(2, 3); }, true,
                                ChainCheck::Verdict::Moved, 3},
                      Tampering{"TailCutByACrash", [](QList<QByteArray>& l) { l.last().chop(20); }, false,
                                ChainCheck::Verdict::CutOff, 6},
                      Tampering{"ForeignLineAppended", [](QList<QByteArray>& l) { l.append("6,12-24,oops"); },
                                true, ChainCheck::Verdict::Inserted, 7},
                      Tampering{"WrittenBeforeFingerprints",
                                [](QList<QByteArray>& l) {
                                    // The rows without their fingerprints, under the heading of before.
                                    for (QByteArray& line : l) line.chop(1 + 64);
                                    l[0] = journal::csvText(journal::headings(MeasureMode::Ph).mid(0, 10));
                                },
                                true, ChainCheck::Verdict::NotFingerprinted, 0}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef Q_OS_WIN  // Windows lets no other program write to the open journal
// Another program overwrites bytes of the live journal in place, the size
// unchanged: the next reading sees it, leaves that file as it is, and the run
// goes on in a new pair of files holding it whole. A file only touched (its
// permissions changed) goes on as it is.
TEST_F(Record, AJournalOverwrittenInPlaceIsLeftAndTheRunGoesOnAnew)
{
    every(15, "<6A8C08FA>");
    const QString first = journalPath();
    ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), 0600), 0);
    tick("<6A8C08FA>");
    every(4, "<6A8C08FA>");
    EXPECT_EQ(journalPath(), first) << "a changed permission is no changed journal";
    ASSERT_TRUE(dialogs.notices.isEmpty());

    const QByteArray before = readAll(first);
    const qsizetype at = before.indexOf("7.00 pH");
    ASSERT_GT(at, 0);
    const int fd = ::open(QFile::encodeName(first).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "HACKED!", 7, at), 7);
    ::close(fd);
    {
        const ExpectedFailures moved(u"was deleted or replaced, or changed by another program"_qs);
        every(5, "<6A8C08FA>");
    }

    const QString second = journalPath();
    ASSERT_NE(second, first);
    EXPECT_EQ(QFileInfo(second).fileName(),
              journal::fileName(QDateTime(QDate(2026, 12, 24), QTime(14, 5, 0)), MeasureMode::Ph, 2));
    const QByteArray tampered = readAll(first);
    EXPECT_EQ(tampered.size(), before.size()) << "the other program's file is left as it is";
    EXPECT_TRUE(tampered.contains("HACKED!"));
    const QStringList rows = QString::fromUtf8(journalText(second)).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 1 + 5) << "the heading and the whole run";
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].contains(first) && dialogs.notices[0].contains(second))
        << dialogs.notices[0].toStdString();
    EXPECT_TRUE(eventsOf(second).last().startsWith(u"Journal moved: "_qs))
        << eventsOf(second).join(u'|').toStdString();
}
#endif

}  // namespace
