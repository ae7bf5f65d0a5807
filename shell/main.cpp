// Varnel: a data logger for a bench pH/mV meter on a serial port.

#include "acquisition/JournalFormat.h"
#include "base/Clock.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/ConsoleText.h"
#include "shell/DesktopViewer.h"
#include "shell/EndSignals.h"
#include "shell/ExposeReport.h"
#include "shell/Form1.h"
#include "shell/QtDialogs.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDir>

#include <memory>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The help, the version or a mistake, for the person who typed the command.
int tell(const CommandLine& line)
{
    switch (line.action) {
        case CommandLine::Action::Help:
            tellOnConsole(CommandLine::help(), ConsoleStream::Output);
            return 0;
        case CommandLine::Action::Version:
            tellOnConsole(u"Varnel "_qs + QStringLiteral(VARNEL_VERSION) + u'\n', ConsoleStream::Output);
            return 0;
        default:
            tellOnConsole(u"varnel: "_qs + line.error + u'\n' + CommandLine::usage() + u'\n',
                          ConsoleStream::Error);
            return 2;
    }
}

// A task of the command line, on the application it needs and without a window.
int runTask(int argc, char* argv[], bool paints)
{
#ifndef Q_OS_WIN
    // Pages need fonts, not a display: the same output over ssh, in a script, under cron.
    if (paints) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const auto app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"Varnel"_qs);
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    // Read again as the application has them: in Unicode on every system.
    const CommandLine line = CommandLine::parse(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (line.action != CommandLine::Action::RunTask) return tell(line);
    return line.task->run(line.values);
}

}  // namespace

int main(int argc, char* argv[])
{
    // What is asked decides what is made: no window at all for the help, the
    // version, a mistake or a task.
    const CommandLine asked = CommandLine::parse(argumentsOf(argc, argv), QDir::currentPath());
    if (asked.action == CommandLine::Action::RunTask) return runTask(argc, argv, asked.task->paints);
    if (asked.action != CommandLine::Action::Log) return tell(asked);

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Varnel"_qs);
    QApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    // The desktop's entry (varnel.desktop) and this window go together.
    QApplication::setDesktopFileName(u"varnel"_qs);
    QApplication::setWindowIcon(appicon::icon());
    const CommandLine line = CommandLine::parse(QApplication::arguments().mid(1), QDir::currentPath());
    if (line.action != CommandLine::Action::Log) return tell(line);

    // One Varnel a session: a later start hands its request over and ends
    // before it opens any port.
    SingleInstance instance(journal::folder());
    const SingleInstance::Request request{line.runs, line.journal};
    if (!instance.claim()) {
        if (instance.handOver(request)) return 0;
        if (!instance.claim()) {  // unless the running one ended meanwhile
            tellOnConsole(
                u"varnel: Varnel runs in this session already, but did not answer. Try again, "
                "or end the Varnel that runs.\n"_qs,
                ConsoleStream::Error);
            return 1;
        }
    }

    SystemClock clock;
    QtDialogs dialogs;
    QtDialogs runsDialogs;  // the Runs window's, in front of it
    DesktopViewer viewer;
    Form1 form(clock, dialogs, viewer);
    dialogs.setParent(&form);
    form.setRunsDialogs(runsDialogs, [&runsDialogs](QWidget* runs) { runsDialogs.setParent(runs); });
    closeOnEndSignals(form, [&form] { form.cmdExit_Click(); });
    form.Form_Load();
    // Open centred on the screen, drawn smaller where it would not fit.
    form.fitToScreen();
    // The start-up benchmark waits for the window on screen.
    if (qEnvironmentVariableIsSet("VARNEL_REPORT_EXPOSED")) reportExposed(form);
    form.show();
    // "--runs" opens the Runs window beside it; a journal named opens there.
    if (request.runs || !request.journal.isEmpty()) form.openRuns(request.journal);
    // What a later start asks for: this window to the front, the Runs window, a journal.
    QObject::connect(&instance, &SingleInstance::requested, &form, [&form](const SingleInstance::Request& r) {
        form.comeForward();
        if (r.runs || !r.journal.isEmpty()) form.openRuns(r.journal);
    });
    return QApplication::exec();
}
