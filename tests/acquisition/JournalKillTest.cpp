// The real program, fed by a meter on a pseudo-terminal, killed without warning
// in the middle of a run, or told to end by a signal while the disk refuses its
// rows: every row it had logged is in the journal. Its clock runs ten times as
// fast (libfaketime), so five readings take seconds, not half a minute.

#include "DataHome.h"
#include "acquisition/JournalFormat.h"
#include "support/ComDevices.h"
#include "support/JournalText.h"
#include "support/Pty.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <gtest/gtest.h>

namespace {
// The meter's pH frame for 4.00 pH + n hundredths at 25.0 degrees C, automatic compensation.
QByteArray phFrame(int n)
{
    const int word = 0x6000 + 2000 + 400 + n;
    return "<" + QByteArray::number(word, 16).toUpper().rightJustified(4, '0') + "08FA>";
}

// Rows are logged on every fifth one-second tick of the program's clock.
constexpr int speed = 10;
constexpr int intervalMs = 5000 / speed;  // of the test's clock
constexpr int rowsBeforeKill = 5;
const QString fakeTime = u"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"_qs;

// The program's environment: its data folder in `home`, offscreen, its clock ten times as fast.
QProcessEnvironment programEnvironment(const DataHome& home)
{
    QDir(home.path()).mkdir(u"runtime"_qs);
    QFile::setPermissions(home.path() + u"/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, home.path() + u"/runtime");
    if (!QFileInfo::exists(fakeTime)) ADD_FAILURE() << "tools/deps installs libfaketime";
    env.insert(u"LD_PRELOAD"_qs, fakeTime);
    env.insert(u"FAKETIME"_qs, u"+0 x"_qs + QString::number(speed));
    // A sanitized build: the preloaded clock comes before the sanitizer's runtime.
    env.insert(u"ASAN_OPTIONS"_qs, env.value(u"ASAN_OPTIONS"_qs) + u":verify_asan_link_order=0"_qs);
    return env;
}

TEST(JournalKill, EveryRowShownBeforeAKillIsInTheJournal)
{
    DataHome home;
    Pty pty;
    ComDevices devices;  // the program inherits all nine
    devices.set(1, pty.slavePath());

    QProcess varnel;
    varnel.setProcessEnvironment(programEnvironment(home));
    varnel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDateTime started = QDateTime::currentDateTime();
    varnel.start(QString::fromUtf8(VARNEL_EXE), {});
    ASSERT_TRUE(varnel.waitForStarted(10000)) << varnel.errorString().toStdString();

    // The meter sends a new reading every 50 ms; the journal is watched as it grows.
    int sent = 0;
    QString path;
    QByteArray seen;
    QDeadlineTimer killAt = QDeadlineTimer::Forever;
    const QDeadlineTimer giveUp(rowsBeforeKill * intervalMs + 20000);
    while (!killAt.hasExpired() && !giveUp.hasExpired()) {
        ASSERT_TRUE(pty.write(phFrame(++sent)));
        QTest::qWait(50);
        ASSERT_EQ(varnel.state(), QProcess::Running);
        if (path.isEmpty()) path = home.journals().value(0);
        if (path.isEmpty()) continue;
        seen = readAll(path);
        // Halfway to the next reading, so the window shows exactly the rows seen.
        if (killAt.isForever() && seen.count("\r\n") == 1 + rowsBeforeKill)
            killAt.setRemainingTime(intervalMs / 2);
    }
    ASSERT_FALSE(killAt.isForever()) << "the journal never reached " << rowsBeforeKill
                                     << " rows: " << seen.data();

    varnel.kill();  // SIGKILL: no chance to flush or close anything
    ASSERT_TRUE(varnel.waitForFinished(10000));
    EXPECT_EQ(varnel.exitStatus(), QProcess::CrashExit);
    // The latest instant the program's clock can have shown.
    const QDateTime killed = started.addMSecs(started.msecsTo(QDateTime::currentDateTime()) * speed);

    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_EQ(home.eventFiles(), eventsOf(home.journals()));
    EXPECT_EQ(QFileInfo(path).dir().dirName(), u"runs");
    EXPECT_EQ(readAll(path), seen);
    const QByteArray journal = journalText(path);
    ASSERT_TRUE(
        journal.startsWith("\xEF\xBB\xBFSN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (°C),"
                           "Compensation,Device\r\n"));
    ASSERT_TRUE(journal.endsWith("\r\n"));

    const QStringList lines = QString::fromUtf8(journal).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + rowsBeforeKill);
    static const QRegularExpression rowPattern(
        uR"(^(\d+),(\d\d-\d\d),(\d\d:\d\d:\d\d),(\d+)\.(\d\d) pH,25\.0°C\(ATC\),(\d{4}-\d\d-\d\dT[0-9:]{8}[+-]\d\d:\d\d),\4\.\5,25\.0,ATC,/dev/[^,]+$)"_qs);
    int lastValue = 0;
    QDateTime lastAt;
    for (int i = 1; i <= rowsBeforeKill; ++i) {
        const auto m = rowPattern.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), i);
        const QDateTime at = QDateTime::fromString(m.captured(6), Qt::ISODate);
        ASSERT_TRUE(at.isValid()) << lines[i].toStdString();
        // The stamp is the row's own date and time, and the row came from this run.
        EXPECT_EQ(at.toLocalTime().toString(u"MM-dd"), m.captured(2));
        EXPECT_EQ(at.toLocalTime().toString(u"HH:mm:ss"), m.captured(3));
        EXPECT_GE(at.toSecsSinceEpoch(), started.toSecsSinceEpoch());
        EXPECT_LE(at.toSecsSinceEpoch(), killed.toSecsSinceEpoch());
        if (lastAt.isValid()) {
            EXPECT_NEAR(lastAt.secsTo(at), intervalMs * speed / 1000, 1);
        }
        // Each row is a reading the meter sent, newer than the one before.
        const int value = m.captured(4).toInt() * 100 + m.captured(5).toInt() - 400;
        EXPECT_GT(value, lastValue);
        EXPECT_LE(value, sent);
        lastValue = value;
        lastAt = at;
    }
    // The run's start was on disk with its first row; a kill leaves no end.
    const QByteArray events = journalText(journal::eventsPath(path));
    EXPECT_TRUE(events.contains(",Start,")) << events.toStdString();
    EXPECT_FALSE(events.contains(",End,")) << events.toStdString();
}

// A signal that ends the program (a shutdown, Ctrl+C, a closed terminal) while
// the journal's rows wait for the disk: the program closes as by Exit, and its
// last try writes them all.
class JournalEndSignal : public ::testing::TestWithParam<int> {};

TEST_P(JournalEndSignal, ClosesAsExitDoesAndWritesTheRowsTheDiskRefused)
{
    DataHome home;
    Pty pty;
    ComDevices devices;
    devices.set(1, pty.slavePath());
    home.blockFolder();  // no journal can be made: every row waits

    QProcess varnel;
    varnel.setProcessEnvironment(programEnvironment(home));
    varnel.start(QString::fromUtf8(VARNEL_EXE), {});
    ASSERT_TRUE(varnel.waitForStarted(10000)) << varnel.errorString().toStdString();

    // Readings until the trouble is reported and a few rows have waited.
    int sent = 0;
    QByteArray errors;
    QDeadlineTimer stopAt = QDeadlineTimer::Forever;
    const QDeadlineTimer giveUp(20000);
    while (!stopAt.hasExpired() && !giveUp.hasExpired()) {
        ASSERT_TRUE(pty.write(phFrame(++sent)));
        QTest::qWait(50);
        ASSERT_EQ(varnel.state(), QProcess::Running);
        errors += varnel.readAllStandardError();
        if (stopAt.isForever() && errors.contains("Run journal: ")) stopAt.setRemainingTime(3 * intervalMs);
    }
    ASSERT_FALSE(stopAt.isForever()) << "the journal never reported its trouble: " << errors.data();
    // No frame, no row: the rows stay as they are, the last one the last frame sent.
    QTest::qWait(3 * intervalMs);
    home.unblockFolder();
    ASSERT_TRUE(home.journals().isEmpty()) << "no row came since, so none was written";
    ASSERT_TRUE(home.eventFiles().isEmpty());

    ::kill(static_cast<pid_t>(varnel.processId()), GetParam());
    ASSERT_TRUE(varnel.waitForFinished(10000));
    errors += varnel.readAllStandardError();
    EXPECT_EQ(varnel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(varnel.exitCode(), 0);
    EXPECT_FALSE(errors.contains("closes with rows or events not on disk")) << errors.data();

    ASSERT_EQ(home.journals().size(), 1) << errors.data();
    ASSERT_EQ(home.eventFiles(), eventsOf(home.journals()));
    const QStringList lines =
        QString::fromUtf8(readChained(home.journals()[0])).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1 + 3);
    int lastValue = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        ASSERT_EQ(fields.size(), 11) << lines[i].toStdString();
        EXPECT_TRUE(fields[9].startsWith(u"/dev/")) << "the device the row came from";
        EXPECT_TRUE(isFingerprint(fields[10])) << lines[i].toStdString();
        EXPECT_EQ(fields[0].toInt(), i);
        const int value = qRound(fields[6].toDouble() * 100) - 400;
        EXPECT_GT(value, lastValue) << lines[i].toStdString();
        lastValue = value;
    }
    EXPECT_EQ(lastValue, sent) << "the last row, the last frame sent, is in the journal";
    // As by Exit, the run's record ends.
    const QByteArray events = journalText(home.eventFiles()[0]);
    EXPECT_TRUE(events.contains(",End,Varnel closed,")) << events.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, JournalEndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
        return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
    });
}  // namespace
