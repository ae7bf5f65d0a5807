#pragma once
// The machine's own Python 3 with Debian's modules (openpyxl, statistics), the
// independent reader of what the program writes. Under Wine it is the Linux
// host's, reached through UnixHost.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct PythonRun {
    QByteArray out;  // its standard output
    QString error;   // why it did not run to a clean end; empty when it did
};

// Runs the script with the arguments, at most timeoutMs.
PythonRun runPython(const QString& script, const QStringList& args, int timeoutMs = 120'000);
// A file's path as the Python run sees it.
QString pythonPath(const QString& path);
