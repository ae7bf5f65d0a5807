// The real program, fed by a meter on a pseudo-terminal, killed without warning
// in the middle of a run: every row it had logged is in the journal.

#include "DataHome.h"
#include "support/ComDevices.h"
#include "support/Pty.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The meter's pH frame for 4.00 pH + n hundredths at 25.0 degrees C, automatic compensation.
QByteArray phFrame(int n)
{
    const int word = 0x6000 + 2000 + 400 + n;
    return "<" + QByteArray::number(word, 16).toUpper().rightJustified(4, '0') + "08FA>";
}

// Rows are logged on every fifth one-second tick.
constexpr int intervalMs = 5000;
constexpr int rowsBeforeKill = 3;

TEST(JournalKill, EveryRowShownBeforeAKillIsInTheJournal)
{
    DataHome home;
    Pty pty;
    ComDevices devices;  // the program inherits all nine
    devices.set(1, pty.slavePath());
    QDir(home.path()).mkdir(u"runtime"_qs);
    QFile::setPermissions(home.path() + u"/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess varnel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, home.path() + u"/runtime");
    varnel.setProcessEnvironment(env);
    varnel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QDateTime started = QDateTime::currentDateTime();
    varnel.start(QString::fromUtf8(VARNEL_EXE), {});
    ASSERT_TRUE(varnel.waitForStarted(10000)) << varnel.errorString().toStdString();

    // The meter sends a new reading every 100 ms; the journal is watched as it grows.
    int sent = 0;
    QString path;
    QByteArray seen;
    QDeadlineTimer killAt = QDeadlineTimer::Forever;
    const QDeadlineTimer giveUp(rowsBeforeKill * intervalMs + 20000);
    while (!killAt.hasExpired() && !giveUp.hasExpired()) {
        ASSERT_TRUE(pty.write(phFrame(++sent)));
        QTest::qWait(100);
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
    const QDateTime killed = QDateTime::currentDateTime();

    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_EQ(QFileInfo(path).dir().dirName(), u"runs");
    const QByteArray journal = readAll(path);
    EXPECT_EQ(journal, seen);
    ASSERT_TRUE(journal.startsWith("\xEF\xBB\xBFSN,Date,Time,Measure,Temp,Logged at\r\n"));
    ASSERT_TRUE(journal.endsWith("\r\n"));

    const QStringList lines = QString::fromUtf8(journal).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + rowsBeforeKill);
    static const QRegularExpression rowPattern(
        uR"(^(\d+),(\d\d-\d\d),(\d\d:\d\d:\d\d),(\d+)\.(\d\d) pH,25\.0°C\(ATC\),(\d{4}-\d\d-\d\dT[0-9:]{8}[+-]\d\d:\d\d)$)"_qs);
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
            EXPECT_NEAR(lastAt.secsTo(at), intervalMs / 1000, 1);
        }
        // Each row is a reading the meter sent, newer than the one before.
        const int value = m.captured(4).toInt() * 100 + m.captured(5).toInt() - 400;
        EXPECT_GT(value, lastValue);
        EXPECT_LE(value, sent);
        lastValue = value;
        lastAt = at;
    }
}
}  // namespace
