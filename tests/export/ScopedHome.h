#pragma once
// HOME (and the XDG config folder under it) pointed at a fresh temporary folder
// for one test, so the Documents folder the export offers is the test's own.
// The old values come back afterwards.

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ScopedHome {
public:
    ScopedHome();

    QString path() const { return dir_.path(); }
    // $HOME/Documents; made by makeDocuments().
    QString documents() const { return dir_.filePath(u"Documents"_qs); }
    void makeDocuments() const;

private:
    QTemporaryDir dir_;
    ScopedEnv home_;
    ScopedEnv config_;
};
