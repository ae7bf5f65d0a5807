#include "viewer/JournalFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Error systemError(int error)
{
    const Error::Code code = error == ENOENT || error == ENOTDIR ? Error::Code::NoFile
                             : error == EACCES || error == EPERM ? Error::Code::NoAccess
                                                                 : Error::Code::Other;
    return {code, QString::fromLocal8Bit(std::strerror(error))};
}

// What a file that is not regular is, in words.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode)) return u"a FIFO"_qs;
    if (S_ISSOCK(mode)) return u"a socket"_qs;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return u"a device"_qs;
    if (S_ISDIR(mode)) return u"a folder"_qs;
    return u"something else"_qs;
}

Error notRegular(mode_t mode)
{
    return {Error::Code::NotJournal, u"it is "_qs + kindOf(mode) + u", not a regular file"_qs};
}

JournalFile::State stateOf(const struct stat& s)
{
    return {{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)},
            static_cast<std::int64_t>(s.st_size),
            static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec};
}
}  // namespace

JournalFile::~JournalFile()
{
    close();
}

void JournalFile::close()
{
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

std::optional<Error> JournalFile::open(const QString& path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may do what the device does on an open.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) return systemError(errno);
    if (!S_ISREG(before.st_mode)) return notRegular(before.st_mode);
    // Non-blocking all the same: the name may have been given to a FIFO since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return systemError(errno);
    handle_ = fd;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        close();
        return notRegular(now.st_mode);
    }
    state_ = stateOf(now);
    return std::nullopt;
}

JournalFile::Read JournalFile::read(std::int64_t at, char* data, std::int64_t count)
{
    if (handle_ < 0) return {0, Error{Error::Code::Other, u"the file is not open"_qs}};
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(static_cast<int>(handle_), data + done,
                                  static_cast<std::size_t>(count - done), static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {0, Error{Error::Code::Disk, QString::fromLocal8Bit(std::strerror(errno))}};
        if (n == 0) break;
        done += n;
    }
    return {done, std::nullopt};
}
