#include "shell/DesktopViewer.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
// xdg-open's own exit codes.
QString whyNot(int exitCode)
{
    switch (exitCode) {
        case 2:
            return u"the file is not there"_qs;
        case 3:
            return u"a tool the desktop's opener (xdg-open) needs is not installed"_qs;
        case 4:
            return u"no program is set to open it on this desktop"_qs;
        default:
            return u"the desktop's opener (xdg-open) ended with code "_qs + QString::number(exitCode);
    }
}
}  // namespace

void DesktopViewer::show(const QString& path, const Failed& failed)
{
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_qs);
    if (opener.isEmpty()) {
        if (failed)
            failed(u"the desktop's opener, xdg-open, is not installed (Debian's package xdg-utils)"_qs);
        return;
    }
    // The program it starts goes on by itself; only what xdg-open says of it is waited for.
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [process, failed](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (!failed) return;
        if (status != QProcess::NormalExit)
            failed(u"the desktop's opener (xdg-open) ended abnormally"_qs);
        else if (exitCode != 0)
            failed(whyNot(exitCode));
    });
    connect(process, &QProcess::errorOccurred, this, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        if (failed)
            failed(u"the desktop's opener (xdg-open) could not be started: "_qs + process->errorString());
    });
    process->start();
}
