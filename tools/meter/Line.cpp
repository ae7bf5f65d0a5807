#include "tools/meter/Line.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// How a device refused to open, as the caller decides by it.
Error::Code deviceCode(int error)
{
    switch (error) {
        case ENOENT:
            return Error::Code::NoDevice;
        case EACCES:
        case EPERM:
            return Error::Code::NoAccess;
        case EBUSY:
            return Error::Code::Busy;
        default:
            return Error::Code::Other;
    }
}

// 9600 baud, 8 data bits, no parity, one stop bit, no flow control, nothing
// translated: what the bench meter puts on its line.
void setMeterLine(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;  // not a terminal: bytes go out as they are
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

Line::Line(QString device, QString link) : device_(std::move(device)), link_(std::move(link)) {}

Line::~Line()
{
    removeLink();
    closeFd();
}

std::optional<Error> Line::open()
{
    closeFd();
    if (std::optional<Error> refused = usesDevice() ? openDevice() : openPseudoTerminal()) return refused;
    if (std::optional<Error> refused = pointLink()) {
        closeFd();
        return refused;
    }
    return std::nullopt;
}

std::optional<Error> Line::openPseudoTerminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) return Error{Error::Code::Other, u"cannot open a pseudo-terminal: "_qs + systemError()};
    fd_ = master;
    const char* slave = (grantpt(master) == 0 && unlockpt(master) == 0) ? ptsname(master) : nullptr;
    if (!slave) {
        const Error error{Error::Code::Other, u"cannot set up a pseudo-terminal: "_qs + systemError()};
        closeFd();
        return error;
    }
    path_ = QString::fromLocal8Bit(slave);
    // Raw from the start, so what the program reads is exactly what was sent.
    setMeterLine(master);
    // Open and close the slave once: from then on the master reports a hang-up
    // whenever nobody has the line open, which is how send() knows to drop.
    const int probe = ::open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe >= 0) ::close(probe);
    return std::nullopt;
}

std::optional<Error> Line::openDevice()
{
    const QByteArray path = QFile::encodeName(device_);
    fd_ = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int failed = errno;
        Error error{deviceCode(failed), u"cannot open %1: %2"_qs.arg(device_, systemError())};
        if (failed == EACCES) error.reason += u" (is this user in the dialout group?)"_qs;
        return error;
    }
    path_ = device_;
    setMeterLine(fd_);
    return std::nullopt;
}

std::optional<Error> Line::pointLink()
{
    if (link_.isEmpty()) return std::nullopt;
    const QByteArray link = QFile::encodeName(link_);
    struct stat st {};
    if (!linked_ && lstat(link.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        return Error{Error::Code::Target, u"%1 exists and is not a symlink; not replacing it"_qs.arg(link_)};
    // A new link under a temporary name renamed over the old one: the name
    // never points nowhere while the line is up.
    const QByteArray temporary = link + ".new-" + QByteArray::number(getpid());
    ::unlink(temporary.constData());
    if (symlink(QFile::encodeName(path_).constData(), temporary.constData()) != 0 ||
        rename(temporary.constData(), link.constData()) != 0) {
        const Error error{Error::Code::Folder, u"cannot make the link %1: %2"_qs.arg(link_, systemError())};
        ::unlink(temporary.constData());
        return error;
    }
    linked_ = true;
    return std::nullopt;
}

void Line::removeLink()
{
    if (!linked_) return;
    ::unlink(QFile::encodeName(link_).constData());
    linked_ = false;
}

void Line::pull()
{
    if (usesDevice()) return;
    removeLink();
    closeFd();
}

void Line::closeFd()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Line::Sent Line::send(QByteArrayView bytes)
{
    if (fd_ < 0) return Sent::Failed;
    if (!usesDevice()) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP)) return Sent::NobodyListening;
        // Whatever the other side writes is of no interest to a meter; keep it
        // from filling up the pair.
        char sink[256];
        while (::read(fd_, sink, sizeof sink) > 0) {
        }
    }
    const ssize_t n = ::write(fd_, bytes.data(), static_cast<size_t>(bytes.size()));
    if (n == bytes.size()) return Sent::Yes;
    if (n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK) return Sent::Full;
    return Sent::Failed;
}
