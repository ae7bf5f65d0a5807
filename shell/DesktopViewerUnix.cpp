#include "shell/DesktopViewer.h"

#include <QProcess>

namespace {
// xdg-open's own exit codes.
QString why(int exitCode)
{
    switch (exitCode) {
        case 2:
            return u"it is not there"_qs;
        case 3:
            return u"no program is set to open it (xdg-open found none)"_qs;
        case 4:
            return u"the program set to open it failed (xdg-open)"_qs;
        default:
            return u"xdg-open gave up on it (exit code "_qs + QString::number(exitCode) + u')';
    }
}
}  // namespace

DesktopViewer::~DesktopViewer()
{
    // An opener still running is the program it started (some desktops' xdg-open
    // waits for it): let it live on after Varnel, never kill it.
    for (QProcess* opener : openers_.findChildren<QProcess*>()) {
        opener->disconnect();
        opener->setParent(nullptr);  // left to the system as the program ends
    }
}

void DesktopViewer::show(const QString& path, Failed failed)
{
    // xdg-open answers whether a program took the file; the desktop services'
    // own start of it only says that it started.
    auto* opener = new QProcess(&openers_);
    opener->setProgram(u"xdg-open"_qs);
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto tell = [failed](const QString& reason) {
        if (failed) failed(Error{Error::Code::Other, reason});
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // a crash is told as it finishes
        tell(u"xdg-open, which opens files in the desktop's programs, is not installed"_qs);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, tell](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit)
                             tell(u"xdg-open stopped before it opened it"_qs);
                         else if (exitCode != 0)
                             tell(why(exitCode));
                         opener->deleteLater();
                     });
    opener->start();
}
