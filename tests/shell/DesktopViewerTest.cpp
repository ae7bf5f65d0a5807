// The desktop's opener as a user's machine has it, or lacks it: a stand-in
// xdg-open on the PATH that ends as the real one does, and no xdg-open at all.

#include "shell/DesktopViewer.h"
#include "support/ScopedEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

struct Opener {
    const char* name;
    const char* script;      // xdg-open's body; nullptr: there is none
    const char* reasonPart;  // what the operator is told; nullptr: nothing
};

void PrintTo(const Opener& o, std::ostream* os)
{
    *os << o.name;
}

class DesktopOpener : public ::testing::TestWithParam<Opener> {};

TEST_P(DesktopOpener, TellsOnceWhyAFileCannotBeShown)
{
    const Opener& o = GetParam();
    QTemporaryDir bin;
    if (o.script) {
        QFile opener(bin.filePath(u"xdg-open"_qs));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QByteArray("#!/bin/sh\n") + o.script + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const ScopedEnv path("PATH", QFile::encodeName(bin.path()));
    DesktopViewer viewer;
    QStringList told;
    QElapsedTimer took;
    took.start();
    viewer.show(u"/home/lab/Documents/03071405.xlsx"_qs, [&told](const QString& why) { told.append(why); });
    EXPECT_LT(took.elapsed(), 200) << "the window does not wait for the opener";
    if (o.reasonPart) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
        EXPECT_TRUE(told.front().contains(QString::fromUtf8(o.reasonPart))) << told.front().toStdString();
    }
    QTest::qWait(o.reasonPart ? 100 : 700);  // an opener's end comes within this
    EXPECT_EQ(told.size(), o.reasonPart ? 1 : 0) << told.join(u" | "_qs).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopOpener,
    ::testing::Values(Opener{"ProgramTakesIt", "sleep 0.2; exit 0", nullptr},
                      Opener{"NoProgramSet", "sleep 0.2; exit 4", "no program is set to open it"},
                      Opener{"AToolMissing", "exit 3", "a tool the desktop's opener (xdg-open) needs"},
                      Opener{"NoOpenerInstalled", nullptr, "xdg-open, is not installed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
