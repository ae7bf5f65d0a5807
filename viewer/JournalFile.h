#pragma once
// A journal opened for reading, and nothing else: only a regular file (links
// followed) is opened, so a FIFO, a device or a socket that a user hands over or
// that lies in the folder is refused at once, and no open waits for a writer or
// a line. Reads are positioned; the file's identity, size and time say whether
// it is still the file read before.

#include <QString>

#include <cstdint>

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

    JournalFile() = default;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    ~JournalFile();

    // False with error() when there is no such file, it may not be read, or it
    // is not a regular file.
    bool open(const QString& path);
    // What the file was when opened.
    const State& state() const { return state_; }
    // Up to `count` bytes from `at`; fewer at the end, -1 on failure (error()).
    std::int64_t read(std::int64_t at, char* data, std::int64_t count);
    const QString& error() const { return error_; }

private:
    void close();

    std::intptr_t handle_ = -1;
    State state_;
    QString error_;
};
