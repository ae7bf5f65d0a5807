// The desktop's opener as Varnel meets it: xdg-open missing, xdg-open finding no
// program for the file (its exit code 3, as xdg-utils gives it), and one that
// opens it. The openers here are scripts on a PATH of the test's own.

#include "shell/DesktopViewer.h"
#include "support/ScopedEnv.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <optional>

namespace {
struct Opener {
    const char* name;
    const char* script;  // xdg-open's body; none: no xdg-open on the PATH
    const char* told;    // in the failure told; none: nothing told
};

TEST(DesktopViewer, TellsOnceWhenNoProgramCouldOpenTheFile)
{
    const std::vector<Opener> cases{
        {"no xdg-open", nullptr, "xdg-open, which opens files in the desktop's programs, is not installed"},
        {"no program set for it", "echo 'xdg-open: no method available' >&2; exit 3",
         "no program is set to open it"},
        {"the program failed", "exit 4", "the program set to open it failed"},
        {"opened", "exit 0", nullptr},
    };
    for (const Opener& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir bin;
        const QString asked = bin.filePath(u"asked"_qs);
        if (c.script) {
            QFile opener(bin.filePath(u"xdg-open"_qs));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(asked) + "'\n" + c.script +
                         "\n");
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only the test's own: never a real xdg-open that would open a file manager.
        const ScopedEnv path("PATH", QFile::encodeName(bin.path()));
        DesktopViewer viewer;
        std::vector<Error> told;
        const QString folder = QDir::tempPath();
        viewer.show(folder, [&told](const Error& why) { told.push_back(why); });
        if (c.script) {
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(asked); }, 10000)) << "xdg-open was not asked";
            QFile file(asked);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(file.readAll()), folder);
        }
        if (c.told) {
            ASSERT_TRUE(waitUntil([&] { return !told.empty(); }, 10000));
            EXPECT_TRUE(told.front().reason.contains(QString::fromUtf8(c.told)))
                << told.front().reason.toStdString();
        } else {
            QTest::qWait(300);  // the opener has finished: nothing is told of a file that opened
        }
        QTest::qWait(100);
        EXPECT_EQ(told.size(), c.told ? 1u : 0u) << "told once";
    }
}
}  // namespace
