#pragma once
// Reads one fingerprinted file of a run's record (its journal or its events
// file) and follows its chain as it grows, from where it left off: what was
// checked once is not hashed again. A file replaced or cut shorter is checked
// afresh from its start. A line longer than any Varnel writes is judged by its
// beginning and never held whole.

#include "acquisition/ChainCheck.h"
#include "viewer/JournalFile.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ChainReader {
public:
    static constexpr std::size_t longestLine = 64 * 1024;
    // Each whole line as it is read (without its line end) with its number, the
    // heading being 1 (again when the file is read afresh), for whoever reads
    // the file's text too.
    using Lines = std::function<void(QByteArrayView line, std::int64_t number)>;

    explicit ChainReader(QString path, Lines lines = {});

    // Reads what the file holds beyond what was read so far. Why not when it
    // cannot be read (missing() tells when it is not there at all).
    std::optional<Error> readMore(const std::atomic<bool>* cancel = nullptr);
    // The chain of what was read. `complete`: the file is written no more, so a
    // last line without its end is one cut off; otherwise it is still being
    // written, and waits.
    ChainCheck::Result result(bool complete) const;
    // The file was checked afresh from its start by the last readMore().
    bool restarted() const { return restarted_; }
    bool missing() const { return missing_; }
    const QString& path() const { return path_; }
    // The last line read has no line end (yet).
    bool lineOpen() const { return !pending_.empty() || overlong_; }
    // Bytes read so far.
    std::int64_t size() const { return offset_; }

private:
    void restart();
    void feed(std::string_view bytes);
    void line(std::string_view text, bool ended);

    QString path_;
    Lines lines_;
    ChainCheck check_;
    std::string pending_;    // a line waiting for its end, at most longestLine
    bool overlong_ = false;  // within a line past longestLine: its start was kept, the rest is skipped
    std::int64_t offset_ = 0;
    std::int64_t lineNo_ = 0;  // whole lines read
    bool known_ = false;
    JournalFile::Identity identity_;
    bool restarted_ = false;
    bool missing_ = false;
};
