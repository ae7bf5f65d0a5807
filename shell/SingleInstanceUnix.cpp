#include "shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A request is a few hundred bytes; anything longer is no Varnel's.
constexpr qsizetype longestRequest = 64 * 1024;
constexpr int clientMs = 2000;  // a start that connected has this long to say what it wants
const QByteArray taken = "taken";

// A file descriptor closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// One later start that connected: what it sends until it shuts its side, then the answer.
class Caller final : public QObject {
public:
    Caller(int fd, SingleInstance& owner)
        : QObject(&owner), fd_(fd), owner_(owner), reading_(fd, QSocketNotifier::Read)
    {
        connect(&reading_, &QSocketNotifier::activated, this, &Caller::read);
        QTimer::singleShot(clientMs, this, [this] { deleteLater(); });
    }

private:
    void read()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
            if (n > 0) {
                received_.append(buffer, n);
                if (received_.size() > longestRequest) return finish();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break;  // the end of what it sends
        }
        const auto request = SingleInstance::decode(received_);
        if (request) {
            // The answer goes first: the caller ends while this one opens what it asked for.
            [[maybe_unused]] const ssize_t sent =
                ::send(fd_.get(), taken.constData(), taken.size(), MSG_NOSIGNAL);
        }
        finish();
        if (request) Q_EMIT owner_.requested(*request);
    }
    void finish()
    {
        reading_.setEnabled(false);
        fd_.reset();
        deleteLater();
    }

    Fd fd_;
    SingleInstance& owner_;
    QSocketNotifier reading_;
    QByteArray received_;
};
}  // namespace

struct SingleInstance::Native {
    QString lockPath;
    QString socketPath;
    Fd lock;
    Fd listening;
    QSocketNotifier* accepting = nullptr;
};

SingleInstance::SingleInstance(const QString& journalFolder, QObject* parent)
    : QObject(parent), native_(std::make_unique<Native>())
{
    // The session: the window system and the display it shows on.
    key_ = journalFolder + u'\n' + QGuiApplication::platformName() + u'\n' +
           qEnvironmentVariable("WAYLAND_DISPLAY") + u'\n' + qEnvironmentVariable("DISPLAY");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    native_->lockPath = folder + u'/' + name() + u".lock"_qs;
    native_->socketPath = folder + u'/' + name() + u".socket"_qs;
}

SingleInstance::~SingleInstance()
{
    if (native_->listening.get() >= 0) ::unlink(QFile::encodeName(native_->socketPath).constData());
}

bool SingleInstance::claim()
{
    Native& n = *native_;
    n.lock.reset(::open(QFile::encodeName(n.lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // Without a runtime folder to lock in there is no telling: this one runs.
    if (n.lock.get() < 0) return true;
    // The lock is the running Varnel's as long as it lives, however it ends.
    if (::flock(n.lock.get(), LOCK_EX | LOCK_NB) != 0) {
        n.lock.reset();
        return false;
    }
    sockaddr_un address;
    if (!socketAddress(n.socketPath, address)) return true;
    ::unlink(address.sun_path);  // a socket a Varnel killed left behind
    n.listening.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (n.listening.get() < 0 ||
        ::bind(n.listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(n.listening.get(), 8) != 0) {
        n.listening.reset();
        return true;
    }
    n.accepting = new QSocketNotifier(n.listening.get(), QSocketNotifier::Read, this);
    connect(n.accepting, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int fd =
                ::accept4(native_->listening.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            new Caller(fd, *this);
        }
    });
    return true;
}

bool SingleInstance::handOver(const Request& request, int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(native_->socketPath, address)) return false;
    const QByteArray message = encode(request);
    const QDeadlineTimer deadline(timeoutMs);
    // The running one may still be starting: until it listens, the socket is not there yet.
    while (!deadline.hasExpired()) {
        Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.get() < 0) return false;
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            QThread::msleep(50);
            continue;
        }
        qsizetype sent = 0;
        while (sent < message.size()) {
            const ssize_t n = ::send(fd.get(), message.constData() + sent,
                                     static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += n;
        }
        ::shutdown(fd.get(), SHUT_WR);
        QByteArray answer;
        char buffer[64];
        pollfd wait{fd.get(), POLLIN, 0};
        while (answer.size() < taken.size()) {
            const int ready =
                ::poll(&wait, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            answer.append(buffer, n);
        }
        return answer == taken;
    }
    return false;
}
