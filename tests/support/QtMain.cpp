// The tests' main: an application object for the event loop, the serial port
// and, in the window's tests, the widgets (offscreen); a data folder of its
// own, then GoogleTest. Built with VARNEL_TEST_WIDGETS for the window's tests.

#ifdef VARNEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    // The program's files (its run journals) go to a folder of the test's own.
    const QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
