// Varnel: a data logger for a bench pH/mV meter on a serial port.

#include "base/Clock.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/DesktopViewer.h"
#include "shell/EndSignals.h"
#include "shell/ExposeReport.h"
#include "shell/Form1.h"
#include "shell/QtDialogs.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    // A command that runs without the window (checking or reporting a run) ends here.
    if (const std::optional<int> status = commandline::run(argc, argv)) return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Varnel"_qs);
    QApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    // The desktop's entry (varnel.desktop) and this window go together.
    QApplication::setDesktopFileName(u"varnel"_qs);
    QApplication::setWindowIcon(appicon::icon());

    SystemClock clock;
    QtDialogs dialogs;
    QtDialogs runsDialogs;  // the Runs window's, in front of it
    DesktopViewer viewer;
    Form1 form(clock, dialogs, viewer);
    dialogs.setParent(&form);
    form.setRunsDialogs(runsDialogs, [&runsDialogs](QWidget* runs) { runsDialogs.setParent(runs); });
    closeOnEndSignals(form, [&form] { form.cmdExit_Click(); });
    form.Form_Load();
    // Open centred on the screen.
    const QRect screen = form.screen()->availableGeometry();
    form.move(screen.center() - form.rect().center());
    // The start-up benchmark waits for the window on screen.
    if (qEnvironmentVariableIsSet("VARNEL_REPORT_EXPOSED")) reportExposed(form);
    form.show();
    // "--runs" opens the Runs window beside it; a journal named opens there.
    const QStringList args = QApplication::arguments().mid(1);
    QString journal;
    bool runs = false;
    for (const QString& a : args) {
        if (a == u"--runs"_qs)
            runs = true;
        else if (!a.startsWith(u"-"_qs))
            journal = a;
    }
    if (runs || !journal.isEmpty()) form.openRuns(journal);
    return QApplication::exec();
}
