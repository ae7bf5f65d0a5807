// The tests' main: an application object for the event loop, the serial port
// and, in the window's tests, the widgets (offscreen); a data folder of its
// own and a settings folder, then GoogleTest. Built with VARNEL_TEST_WIDGETS for the window's tests.
// A failure the program caught and survived fails the test that caused it,
// unless the test declared it (ExpectedFailures).

#include "support/ExpectedFailures.h"

#ifdef VARNEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {
QtMessageHandler passOn = nullptr;

void watchFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "varnel.failure") == 0 &&
        !ExpectedFailures::absorb(message))
        ADD_FAILURE() << "failure reported: " << message.toStdString();
    if (passOn)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // Under Wine on the windows platform (on the test display: the offscreen one
    // has no fonts there), and the program's files in the test mode's folders.
    QStandardPaths::setTestModeEnabled(true);
#else
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#endif
    passOn = qInstallMessageHandler(watchFailures);
    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    // The program's files (its run journals) go to a folder of the test's own.
    const QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    // And its settings (the Runs window's size) to one of its own.
    const QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
