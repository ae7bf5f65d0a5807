#include "acquisition/RunJournalFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Error systemError(Error::Code code, int error)
{
    return {code, QString::fromLocal8Bit(std::strerror(error))};
}

int fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Puts the folder's entries on the disk, so a new file's name survives a power cut.
std::optional<Error> syncFolder(const QString& path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return systemError(Error::Code::Folder, errno);
    std::optional<Error> error;
    if (::fsync(dir) != 0) error = systemError(Error::Code::Disk, errno);
    ::close(dir);
    return error;
}
}  // namespace

std::optional<Error> RunJournalFile::create(const QString& path)
{
    close();
    path_ = path;
    goodSize_ = 0;
    damaged_ = false;
    // Appending: every write lands at the file's end, wherever another program
    // left it. Unbuffered: a row goes to the system before the tick ends.
    const int f =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (f < 0) return systemError(Error::Code::Folder, errno);
    handle_ = f;
    struct stat info {};
    if (::fstat(f, &info) != 0) {
        const Error error = systemError(Error::Code::Other, errno);
        close();
        return error;
    }
    device_ = static_cast<std::uint64_t>(info.st_dev);
    fileId_ = static_cast<std::uint64_t>(info.st_ino);
    modifiedNs_ = nanoseconds(info.st_mtim);
    statusNs_ = nanoseconds(info.st_ctim);
    if (std::optional<Error> error = syncFolder(path)) {
        close();
        return error;
    }
    return std::nullopt;
}

std::optional<Error> RunJournalFile::append(const QByteArray& bytes)
{
    const int f = fd(handle_);
    // What another program may add between the caller's look and this write
    // lands before these bytes: seen by the size afterwards.
    const qint64 expected = goodSize_ + bytes.size();
    // A disk that takes part of the bytes says why only when asked for the rest.
    qsizetype done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
        const ssize_t n = ::write(f, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            error = n < 0 ? errno : ENOSPC;
    }
    // Only what reached the device counts: after a failed flush the system may
    // have dropped the bytes it could not write.
    while (error == 0 && ::fdatasync(f) != 0) {
        if (errno != EINTR) error = errno;
    }
    struct stat after {};
    const bool seen = ::fstat(f, &after) == 0;
    if (error == 0) {
        goodSize_ = expected;
        if (!seen || after.st_size != expected) damaged_ = true;  // another program's bytes came in between
        modifiedNs_ = seen ? nanoseconds(after.st_mtim) : 0;
        statusNs_ = seen ? nanoseconds(after.st_ctim) : 0;
        return std::nullopt;
    }
    // Only our own part of a line is cut off again, never what another program added.
    if (done > 0 && (!seen || after.st_size != goodSize_ + done || ::ftruncate(f, goodSize_) != 0))
        damaged_ = true;
    return systemError(Error::Code::Disk, error);
}

bool RunJournalFile::changed() const
{
    if (damaged_) return true;
    struct stat open {};
    struct stat named {};
    if (::fstat(fd(handle_), &open) != 0 || open.st_size != goodSize_) return true;
    return ::stat(QFile::encodeName(path_).constData(), &named) != 0 ||
           static_cast<std::uint64_t>(named.st_dev) != device_ ||
           static_cast<std::uint64_t>(named.st_ino) != fileId_;
}

bool RunJournalFile::touched() const
{
    struct stat open {};
    return ::fstat(fd(handle_), &open) != 0 || nanoseconds(open.st_mtim) != modifiedNs_ ||
           nanoseconds(open.st_ctim) != statusNs_;
}

void RunJournalFile::acceptTouch()
{
    struct stat open {};
    if (::fstat(fd(handle_), &open) != 0) return;
    modifiedNs_ = nanoseconds(open.st_mtim);
    statusNs_ = nanoseconds(open.st_ctim);
}

std::optional<QByteArray> RunJournalFile::readBack() const
{
    QByteArray bytes(goodSize_, Qt::Uninitialized);
    qint64 done = 0;
    while (done < goodSize_) {
        const ssize_t n =
            ::pread(fd(handle_), bytes.data() + done, static_cast<size_t>(goodSize_ - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += n;
    }
    return bytes;
}

void RunJournalFile::close()
{
    if (!isOpen()) return;
    const bool empty = goodSize_ == 0 && !changed();
    ::close(fd(handle_));
    handle_ = noHandle;
    if (empty) QFile::remove(path_);
}
