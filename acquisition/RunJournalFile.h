#pragma once
// One journal file, held open to append to: a write puts whole lines in or none,
// at the file's end, and puts them on the disk before it returns; the file can
// tell when it no longer holds exactly what was written to it. Every call to the
// operating system's files lives in this class's source, one per platform.

#include "base/Error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class RunJournalFile {
public:
    RunJournalFile() = default;
    ~RunJournalFile() { close(); }
    RunJournalFile(const RunJournalFile&) = delete;
    RunJournalFile& operator=(const RunJournalFile&) = delete;

    // A new file at `path`, its name on the disk too; why not when it exists
    // or cannot be made.
    std::optional<Error> create(const QString& path);
    // All of `bytes` at the end of the file, on the disk (not only in the
    // system's cache) when it returns nothing; on failure none of them: a
    // partly written line is cut off again.
    std::optional<Error> append(const QByteArray& bytes);
    // The file no longer holds exactly what append wrote: it was deleted,
    // renamed or replaced, truncated, or written by another program, or a
    // failed write could not be cut off again. True too when it cannot be told.
    bool changed() const;
    // Something touched the file since the last append without changing its
    // size or identity: an overwrite in place, say, or only its permissions.
    // readBack() then tells what it holds; acceptTouch() once it is as written.
    bool touched() const;
    void acceptTouch();
    // What append wrote, read back from the file itself; nothing when it
    // cannot be read whole.
    std::optional<QByteArray> readBack() const;
    // Lets go of the file; one that never got a complete line is removed.
    void close();

    bool isOpen() const { return handle_ != noHandle; }
    QString path() const { return path_; }

private:
    static constexpr std::intptr_t noHandle = -1;

    std::intptr_t handle_ = noHandle;  // the system's descriptor or handle
    QString path_;
    qint64 goodSize_ = 0;   // bytes of complete lines
    bool damaged_ = false;  // a failed write left a part of a line behind
    // Which file the handle is: the device and the file's number on it.
    std::uint64_t device_ = 0;
    std::uint64_t fileId_ = 0;
    std::uint64_t fileIdHigh_ = 0;  // the upper half of a 128-bit id (Windows: ReFS)
    // When the file's data and its description last changed, after our own last write.
    std::int64_t modifiedNs_ = 0;
    std::int64_t statusNs_ = 0;
};
