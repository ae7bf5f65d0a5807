#pragma once
// A journal opened for reading, and nothing else: only a regular file (links
// followed) is opened, so a FIFO, a device or a socket that a user hands over or
// that lies in the folder is refused at once, and no open waits for a writer or
// a line. Reads are positioned; the file's identity, size and time say whether
// it is still the file read before.

#include "base/Error.h"

#include <QString>

#include <cstdint>
#include <optional>

class JournalFile {
public:
    // Which file it is, whatever its name: the same identity is the same file.
    struct Identity {
        std::uint64_t volume = 0;
        std::uint64_t file = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct State {
        Identity identity;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // nanoseconds since the epoch, as the system has it
    };
    // What a read gave: how many bytes, or why none could be read.
    struct Read {
        std::int64_t bytes = 0;
        std::optional<Error> error;
    };

    JournalFile() = default;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    ~JournalFile();

    // Nothing when it opened; else why not: there is no such file, it may not
    // be read, or it is not a regular file.
    std::optional<Error> open(const QString& path);
    // What the file was when opened.
    const State& state() const { return state_; }
    // Up to `count` bytes from `at`; fewer at the end.
    Read read(std::int64_t at, char* data, std::int64_t count);

private:
    void close();

    std::intptr_t handle_ = -1;
    State state_;
};
