#include "support/Pty.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty(Line line)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
        // Only asked how much is waiting, never read; opened now, as the
        // program's exclusive open would refuse it later to anyone but root.
        peer_ = ::open(ptsname(master_), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    }
    if (peer_ < 0) {
        closeMaster();
        throw std::runtime_error("no pseudo-terminal");
    }
    if (line == Line::Terminal) return;
    // Raw from the start, so nothing written before the program opens the line is altered.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
}

Pty::~Pty()
{
    closeMaster();
    ::close(peer_);
}

bool Pty::write(QByteArrayView data)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < data.size()) {
        const ssize_t n = ::write(master_, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    if (master_ < 0) return false;
    // The kernel hands what the master side took to the slave side a moment
    // later, and at once when the slave side is polled: so the bytes are on
    // the line before the next tick, as a meter's are, also for a count of
    // what waits there that does not poll (Windows' under Wine).
    pollfd peer{peer_, POLLIN, 0};
    ::poll(&peer, 1, 0);
    return true;
}

bool Pty::offer(QByteArrayView data)
{
    if (master_ < 0) return false;
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::write(master_, data.data(), static_cast<size_t>(data.size()));
    ::fcntl(master_, F_SETFL, flags);
    return n == data.size();
}

QByteArray Pty::readSent()
{
    QByteArray sent;
    pollfd p{master_, POLLIN, 0};
    // poll before each read keeps the master blocking for write(); an empty
    // or closed slave side ends the loop.
    while (master_ >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char chunk[256];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) break;
        sent.append(chunk, n);
    }
    return sent;
}

int Pty::queued() const
{
    int n = 0;
    return ::ioctl(peer_, TIOCINQ, &n) == 0 ? n : 0;
}

void Pty::closeMaster()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}
