#include "support/HostPython.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include "support/UnixHost.h"

#include <QDir>
#include <QFile>

PythonRun runPython(const QString& script, const QStringList& args, int timeoutMs)
{
    // The script goes as a file: a command line through Wine keeps no line breaks.
    const QString folder = unixhost::newFolder();
    QFile file(folder + u"/script.py"_qs);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return {{}, u"the script cannot be written"_qs};
    file.close();
    const auto done = unixhost::run(
        QStringList{u"/usr/bin/python3"_qs, unixhost::unixPath(file.fileName())} + args, timeoutMs);
    QDir(folder).removeRecursively();
    if (!done.finished) return {{}, u"Python did not finish"_qs};
    if (done.status != 0) return {{}, u"Python failed: "_qs + QString::fromUtf8(done.err)};
    return {done.out, {}};
}

QString pythonPath(const QString& path)
{
    return unixhost::unixPath(QFileInfo(path).absoluteFilePath());
}
#else
#include <QProcess>

PythonRun runPython(const QString& script, const QStringList& args, int timeoutMs)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_qs, QStringList{u"-c"_qs, script} + args);
    if (!python.waitForFinished(timeoutMs)) {
        python.kill();
        python.waitForFinished(5000);
        return {{}, u"Python did not finish: "_qs + python.errorString()};
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {{}, u"Python failed: "_qs + QString::fromUtf8(python.readAllStandardError())};
    return {python.readAllStandardOutput(), {}};
}

QString pythonPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}
#endif
