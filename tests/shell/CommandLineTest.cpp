// The command line as a user types it, and as a file manager hands a journal over.

#include "shell/CommandLine.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

namespace {

using Action = CommandLine::Action;

// "/" on Linux, "C:/" on Windows.
QString root()
{
    return QDir::rootPath();
}

struct Typed {
    const char* name;
    QStringList arguments;
    Action action;
    bool runs = false;
    QString journal;  // absolute, against the folder home/lab/work of the root
    QString error;    // what the mistake says
};

void PrintTo(const Typed& t, std::ostream* os)
{
    *os << t.name;
}

class CommandLineParse : public ::testing::TestWithParam<Typed> {};

TEST_P(CommandLineParse, SaysWhatIsAsked)
{
    const Typed& t = GetParam();
    const CommandLine line = CommandLine::parse(t.arguments, root() + u"home/lab/work"_qs);
    EXPECT_EQ(line.action, t.action);
    EXPECT_EQ(line.runs, t.runs);
    EXPECT_EQ(line.journal, t.journal);
    EXPECT_EQ(line.error, t.error);
}

Typed logs(const char* name, const QStringList& arguments, bool runs = false, const QString& journal = {})
{
    return {name, arguments, Action::Log, runs, journal, {}};
}
Typed asks(const char* name, const QStringList& arguments, Action action)
{
    return {name, arguments, action, false, {}, {}};
}
Typed fails(const char* name, const QStringList& arguments, const QString& error)
{
    return {name, arguments, Action::Error, false, {}, error};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineParse,
    ::testing::Values(
        logs("Nothing", {}), logs("Runs", {u"--runs"_qs}, true),
        logs("JournalRelative", {u"runs/a.csv"_qs}, false, root() + u"home/lab/work/runs/a.csv"_qs),
        logs("JournalAbsolute", {root() + u"data/../data/b.csv"_qs}, false, root() + u"data/b.csv"_qs),
        logs("JournalAsFileUrl",
             {QUrl::fromLocalFile(root() + u"data/run one.csv"_qs).toString(QUrl::FullyEncoded)}, false,
             root() + u"data/run one.csv"_qs),
        logs("RunsAndJournal", {u"--runs"_qs, u"x.csv"_qs}, true, root() + u"home/lab/work/x.csv"_qs),
        logs("AJournalThatLooksLikeAnOption", {u"--"_qs, u"-odd.csv"_qs}, false,
             root() + u"home/lab/work/-odd.csv"_qs),
        logs("QtsOwnOptions",
             {u"-platform"_qs, u"offscreen"_qs, u"-style=fusion"_qs, u"-reverse"_qs, u"--runs"_qs}, true),
        asks("Help", {u"--help"_qs}, Action::Help), asks("HelpShort", {u"-h"_qs}, Action::Help),
        asks("HelpAfterOthers", {u"--runs"_qs, u"x.csv"_qs, u"--help"_qs}, Action::Help),
        asks("Version", {u"--version"_qs}, Action::Version),
        fails("UnknownLongOption", {u"--bogus"_qs}, u"unknown option --bogus"_qs),
        fails("UnknownShortOption", {u"-x"_qs}, u"unknown option -x"_qs),
        fails("AQtOptionWithoutItsValue", {u"-platform"_qs}, u"unknown option -platform"_qs),
        fails("TwoJournals", {u"a.csv"_qs, u"b.csv"_qs}, u"one journal at a time: a.csv, b.csv"_qs),
        fails("ATaskShortOfItsValues", {u"--report"_qs, u"a.csv"_qs}, u"--report needs FILE.csv OUT.pdf"_qs),
        fails("ATaskWithMore", {u"--verify"_qs, u"a.csv"_qs, u"b.csv"_qs},
              u"--verify takes FILE.csv alone"_qs)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTask, TakesItsValuesAsTyped)
{
    for (const auto& [typed, task, values] :
         {std::tuple{QStringList{u"--verify"_qs, u"a.csv"_qs}, u"verify", QStringList{u"a.csv"_qs}},
          std::tuple{QStringList{u"--runs"_qs, u"--report"_qs, u"a.csv"_qs, u"out.pdf"_qs}, u"report",
                     QStringList{u"a.csv"_qs, u"out.pdf"_qs}}}) {
        const CommandLine line = CommandLine::parse(typed, root());
        EXPECT_EQ(line.action, Action::RunTask) << typed.join(u' ').toStdString();
        ASSERT_NE(line.task, nullptr);
        EXPECT_EQ(QString::fromUtf16(line.task->name), QString::fromUtf16(task));
        EXPECT_EQ(line.values, values);
    }
}

TEST(CommandLineHelp, StartsWithTheUsageAndNamesEveryOption)
{
    const QString help = CommandLine::help();
    EXPECT_TRUE(help.startsWith(CommandLine::usage()));
    for (const char16_t* option : {u"--runs", u"--help", u"--version", u"JOURNAL.csv"})
        EXPECT_TRUE(help.contains(QString::fromUtf16(option))) << QString::fromUtf16(option).toStdString();
    for (const CommandLine::Task& task : CommandLine::tasks())
        EXPECT_TRUE(help.contains(u"--"_qs + QString::fromUtf16(task.name)));
}

}  // namespace
