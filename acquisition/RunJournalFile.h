#pragma once
// One journal file, held open to append to: a write puts whole lines in or none,
// and the file can tell when its name on disk no longer leads to it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

class RunJournalFile {
public:
    // A new file at `path`; false (and errorString) when it exists or cannot be made.
    bool create(const QString& path);
    // All of `bytes` or, on failure, nothing: a partly written line is cut off again.
    bool append(const QByteArray& bytes);
    // The file was deleted, renamed, or another file took its name.
    bool replaced() const;
    // Lets go of the file; one that never got a complete line is removed.
    void close();

    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    // Why the last create or append failed.
    QString errorString() const { return error_; }

private:
    QFile file_;
    qint64 goodSize_ = 0;  // bytes of complete lines
    QString error_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
