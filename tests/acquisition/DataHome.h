#pragma once
// A private data folder for one test: XDG_DATA_HOME points into a temporary
// directory while it lives, so journals never land in the user's real folder.

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

class DataHome {
public:
    DataHome();
#ifndef Q_OS_WIN
    // The folder inside `parent`, a file system of the test's choice.
    explicit DataHome(const QString& parent);
#else
    ~DataHome();
#endif

    QString path() const;
    // The journal files under the data folder, oldest name first; their events
    // files left out.
    QStringList journals() const;
    // The events files under the data folder, oldest name first.
    QStringList eventFiles() const;
    // Puts a plain file where the journal folder should be, so it cannot be made.
    void blockFolder() const;
    void unblockFolder() const;

private:
    QStringList csvFiles(bool events) const;

    QTemporaryDir dir_;
    ScopedEnv dataHome_;
};

QByteArray readAll(const QString& path);
// The events files beside the journals, in their order.
QStringList eventsOf(const QStringList& journals);
// True when this process holds the file open.
bool heldOpen(const QString& path);
