#pragma once
// HOME (and the XDG config folder under it) pointed at a fresh temporary folder
// for one test, so the Documents folder the export offers is the test's own.
// The old values come back afterwards.

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class ScopedHome {
public:
    ScopedHome();
#ifdef Q_OS_WIN
    ~ScopedHome();
#endif

    QString path() const;
    // $HOME/Documents (on Windows the user's Documents); made by makeDocuments().
    QString documents() const;
    void makeDocuments() const;

private:
#ifndef Q_OS_WIN
    QTemporaryDir dir_;
    ScopedEnv home_;
    ScopedEnv config_;
#endif
};
