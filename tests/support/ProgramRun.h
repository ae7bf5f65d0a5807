#pragma once
// The real program run from its command line, as a script runs it: its exit
// status and what it printed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramRun {
    int status = -1;  // -1 when it did not exit by itself
    QByteArray out, err;
};

inline ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 120'000)
{
    QProcess p;
    p.start(program, args);
    ProgramRun run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}
