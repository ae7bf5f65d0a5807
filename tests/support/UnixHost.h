#pragma once
// For the tests under Wine: the Linux machine that Wine runs on does what a
// Windows program cannot do there (pseudo-terminals, Linux programs such as the
// virtual meter and the workbook reader), through tests/support/wine/host.py.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace unixhost {

// True when the process runs under Wine rather than on Windows itself.
bool underWine();

// The Linux path of a Windows path, and the other way round (through Wine's Z: drive).
QString unixPath(const QString& windowsPath);
QString windowsPath(const QString& unixPath);

struct Result {
    bool finished = false;
    int status = -1;
    QByteArray out;
    QByteArray err;
};
// Runs a Linux program to its end, at most timeoutMs.
Result run(const QStringList& argv, int timeoutMs = 120'000);
// Starts a Linux program in the background; it must end by itself.
bool start(const QStringList& argv);
// Sends a command to tests/support/wine/host.py (run, start, pty).
bool hostCommand(const QStringList& args);
// A folder of the host's /tmp for one exchange, as a Windows path; removed by the caller.
QString newFolder();

}  // namespace unixhost
