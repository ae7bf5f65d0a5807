#pragma once
// HOME (and the XDG config folder under it) pointed at a fresh temporary folder
// for one test, so the Documents folder the export offers is the test's own.
// The old values come back afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return dir_.path(); }
    // $HOME/Documents; made by makeDocuments().
    QString documents() const { return dir_.filePath(u"Documents"_qs); }
    void makeDocuments() const;

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    static Saved save(const char* name);
    static void restore(const Saved& saved);

    QTemporaryDir dir_;
    Saved home_;
    Saved config_;
};
