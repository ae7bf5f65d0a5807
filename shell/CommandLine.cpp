#include "shell/CommandLine.h"

#include "shell/RunCommands.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

// Qt's own options, which the application takes off the line: those that are
// followed by a value, and those that stand alone.
constexpr std::array<const char16_t*, 16> qtValueOptions{u"platform",        u"platformpluginpath",
                                                         u"platformtheme",   u"plugin",
                                                         u"qwindowgeometry", u"qwindowicon",
                                                         u"qwindowtitle",    u"geometry",
                                                         u"title",           u"icon",
                                                         u"display",         u"name",
                                                         u"style",           u"stylesheet",
                                                         u"session",         u"qmljsdebugger"};
constexpr std::array<const char16_t*, 5> qtFlags{u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync"};

bool isAmong(QStringView name, std::span<const char16_t* const> names)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t* n) { return name == n; });
}

// Varnel's tasks without the window.
constexpr std::array<CommandLine::Task, 2> knownTasks{{
    {u"verify", u"FILE.csv", u"check a run's record: its rows, events and details as written", false,
     verifyCommand},
    {u"report", u"FILE.csv OUT.pdf", u"write the run's report, a PDF", true, reportCommand},
}};

QString journalPath(const QString& argument, const QString& workingFolder)
{
    // A file manager may hand over a file: URL instead of a path.
    const QUrl url(argument);
    const QString path = url.isLocalFile() && argument.startsWith(u"file:", Qt::CaseInsensitive)
                             ? url.toLocalFile()
                             : argument;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

CommandLine failure(const QString& why)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = why;
    return line;
}

}  // namespace

std::span<const CommandLine::Task> CommandLine::tasks()
{
    return knownTasks;
}

CommandLine CommandLine::parse(const QStringList& arguments, const QString& workingFolder)
{
    CommandLine line;
    QStringList files;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (optionsEnd || a == u"-" || !a.startsWith(u'-')) {
            files.append(a);
            continue;
        }
        if (a == u"--") {
            optionsEnd = true;
            continue;
        }
        if (a == u"--help" || a == u"-h" || a == u"--version") {
            CommandLine asked;
            asked.action = a == u"--version" ? Action::Version : Action::Help;
            return asked;
        }
        if (a == u"--runs") {
            line.runs = true;
            continue;
        }
        if (!a.startsWith(u"--")) {
            // One of Qt's, as -platform offscreen or -style=fusion.
            const QStringView name = QStringView(a).sliced(1).split(u'=').front();
            if (isAmong(name, qtFlags) || (isAmong(name, qtValueOptions) && a.contains(u'='))) continue;
            if (isAmong(name, qtValueOptions) && i + 1 < arguments.size()) {
                ++i;
                continue;
            }
            return failure(u"unknown option "_qs + a);
        }
        const QStringView name = QStringView(a).sliced(2);
        const auto task =
            std::find_if(tasks().begin(), tasks().end(), [name](const Task& t) { return name == t.name; });
        if (task == tasks().end()) return failure(u"unknown option "_qs + a);
        const qsizetype wanted = QString::fromUtf16(task->values).split(u' ', Qt::SkipEmptyParts).size();
        if (i + wanted >= arguments.size())
            return failure(a + u" needs "_qs + QString::fromUtf16(task->values));
        if (i + wanted + 1 < arguments.size())
            return failure(a + u" takes "_qs + QString::fromUtf16(task->values) + u" alone"_qs);
        line.action = Action::RunTask;
        line.task = &*task;
        line.values = arguments.mid(i + 1, wanted);
        return line;
    }
    if (files.size() > 1) return failure(u"one journal at a time: "_qs + files.join(u", "_qs));
    if (!files.isEmpty()) line.journal = journalPath(files.front(), workingFolder);
    return line;
}

QString CommandLine::usage()
{
    QString tasksUsage;
    for (const Task& t : tasks())
        tasksUsage += u" | --"_qs + QString::fromUtf16(t.name) + u' ' + QString::fromUtf16(t.values);
    return u"Usage: varnel [--runs] [JOURNAL.csv] | --help | --version"_qs + tasksUsage;
}

QString CommandLine::help()
{
    QString text = usage() +
                   u"\n\n"
                   "Logs the readings of a bench pH/mV meter on a serial port (COM1 to start with),\n"
                   "charts them, and keeps every run in a journal.\n\n"
                   "  --runs         open the Runs window too\n"
                   "  JOURNAL.csv    open this journal in the Runs window\n"
                   "  --help, -h     print this help\n"
                   "  --version      print Varnel's version\n"_qs;
    for (const Task& t : tasks()) {
        const QString left = u"--"_qs + QString::fromUtf16(t.name) + u' ' + QString::fromUtf16(t.values);
        // A long one has its words on the next line, in the column of the others'.
        const QString gap = left.size() > 13 ? u"\n"_qs + QString(17, u' ') : QString(15 - left.size(), u' ');
        text += u"  "_qs + left + gap + QString::fromUtf16(t.help) + u'\n';
    }
    text +=
        u"\n"
        "When Varnel already runs in this session, a second start hands what it was\n"
        "asked to open over to the running one, and ends.\n"_qs;
    return text;
}
