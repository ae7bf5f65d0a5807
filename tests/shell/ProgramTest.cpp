// The real program's command line: what --help and --version print, what a
// mistake says, and a second start in the same session handing over to the
// running one instead of logging beside it.

#include "support/ComDevices.h"
#include "support/Pty.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A program of its own: its data and runtime folders in `home`, offscreen.
QProcessEnvironment programEnvironment(const QTemporaryDir& home)
{
    QDir(home.path()).mkdir(u"runtime"_qs);
    QFile::setPermissions(home.path() + u"/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, home.path() + u"/runtime"_qs);
    return env;
}

struct Finished {
    int code = -1;
    QString out, err;
};

Finished runToEnd(const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(VARNEL_EXE), arguments);
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "varnel " << arguments.join(u' ').toStdString() << " did not end";
        return {};
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

class Program : public ::testing::Test {
protected:
    ComDevices devices;  // the program inherits all nine, none leading anywhere
    QTemporaryDir home;
};

TEST_F(Program, HelpAndVersionPrintAndEndWell)
{
    const Finished help = runToEnd({u"--help"_qs}, programEnvironment(home));
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: varnel"_qs)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(u"--runs"_qs));
    EXPECT_EQ(help.err, QString());

    const Finished version = runToEnd({u"--version"_qs}, programEnvironment(home));
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, u"Varnel "_qs + QStringLiteral(VARNEL_VERSION) + u'\n');

    // Neither needs a screen.
    QProcessEnvironment bare = programEnvironment(home);
    bare.remove(u"QT_QPA_PLATFORM"_qs);
    bare.remove(u"DISPLAY"_qs);
    bare.remove(u"WAYLAND_DISPLAY"_qs);
    EXPECT_EQ(runToEnd({u"--version"_qs}, bare).code, 0);
}

TEST_F(Program, AnUnknownOptionIsAMistakeWithTheUsage)
{
    for (const char16_t* option : {u"--bogus", u"-x"}) {
        const Finished f = runToEnd({QString::fromUtf16(option)}, programEnvironment(home));
        EXPECT_EQ(f.code, 2);
        EXPECT_EQ(f.out, QString());
        EXPECT_TRUE(f.err.contains(u"unknown option "_qs + QString::fromUtf16(option)))
            << f.err.toStdString();
        EXPECT_TRUE(f.err.contains(u"Usage: varnel"_qs)) << f.err.toStdString();
    }
}

// A second start, whatever it asks for, hands over at once and ends: the
// running one keeps the meter's port, and no second logger reads from it.
TEST_F(Program, ASecondStartHandsOverAndEnds)
{
    Pty meter;
    devices.set(1, meter.slavePath());
    QProcess running;
    running.setProcessEnvironment(programEnvironment(home));
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start(QString::fromUtf8(VARNEL_EXE), {});
    ASSERT_TRUE(running.waitForStarted(10000));
    // Until it listens for later starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !QDir(home.path() + u"/runtime"_qs).entryList({u"*.socket"_qs}, QDir::System).isEmpty();
        },
        10000));

    const QString journal = home.filePath(u"elsewhere/2026-03-07_12-00-00_pH.csv"_qs);
    for (const QStringList& arguments : {QStringList{}, QStringList{u"--runs"_qs}, QStringList{journal}}) {
        QElapsedTimer took;
        took.start();
        const Finished second = runToEnd(arguments, programEnvironment(home));
        EXPECT_EQ(second.code, 0) << second.err.toStdString();
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_EQ(running.state(), QProcess::Running);
    }
    // The running one still holds the meter's line.
    const QDir fds(u"/proc/"_qs + QString::number(running.processId()) + u"/fd"_qs);
    QStringList open;
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        open.append(fd.symLinkTarget());
    EXPECT_TRUE(open.contains(QFileInfo(meter.slavePath()).canonicalFilePath()))
        << open.join(u' ').toStdString();
    running.terminate();
    ASSERT_TRUE(running.waitForFinished(10000));
    EXPECT_EQ(running.exitCode(), 0);
}

}  // namespace
