#include "support/Pty.h"
#include "support/UnixHost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdint>
#include <stdexcept>
#include <windows.h>

namespace {
constexpr int startMs = 20'000;

HANDLE openFifo(const QString& path, DWORD access)
{
    return CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), access, 0,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}
}  // namespace

Pty::Pty(Line line)
{
    folder_ = unixhost::newFolder();
    if (folder_.isEmpty() || !unixhost::hostCommand({u"pty"_qs, unixhost::unixPath(folder_),
                                                     line == Line::Raw ? u"raw"_qs : u"terminal"_qs}))
        throw std::runtime_error("no pseudo-terminal: the Linux side did not start");
    const QDeadlineTimer deadline(startMs);
    while (!QFile::exists(folder_ + u"/slave"_qs) && !deadline.hasExpired()) QThread::msleep(10);
    QFile slave(folder_ + u"/slave"_qs);
    if (!slave.open(QIODevice::ReadOnly)) throw std::runtime_error("no pseudo-terminal: none was made");
    slavePath_ = QString::fromLocal8Bit(slave.readAll());
    const HANDLE in = openFifo(folder_ + u"/in"_qs, GENERIC_WRITE);
    const HANDLE ack = openFifo(folder_ + u"/ack"_qs, GENERIC_READ);
    in_ = in == INVALID_HANDLE_VALUE ? nullptr : in;
    ack_ = ack == INVALID_HANDLE_VALUE ? nullptr : ack;
    if (!in_ || !ack_) throw std::runtime_error("no pseudo-terminal: its line cannot be reached");
}

Pty::~Pty()
{
    // The Linux side ends when its inbox closes.
    if (in_) CloseHandle(in_);
    if (ack_) CloseHandle(ack_);
    QDir(folder_).removeRecursively();
}

QByteArray Pty::send(char kind, QByteArrayView data) const
{
    QByteArray message(1, kind);
    if (kind == 'W') {
        const auto size = static_cast<std::uint32_t>(data.size());
        for (int shift = 0; shift < 32; shift += 8) message.append(static_cast<char>((size >> shift) & 0xff));
        message.append(data.data(), data.size());
    }
    DWORD n = 0;
    if (!WriteFile(in_, message.constData(), static_cast<DWORD>(message.size()), &n, nullptr) ||
        n != static_cast<DWORD>(message.size()))
        return {};
    // The answer comes once the Linux side has done it: written bytes are on the line.
    const qsizetype size = kind == 'Q' ? 4 : 1;
    QByteArray answer;
    const QDeadlineTimer deadline(startMs);
    while (answer.size() < size && !deadline.hasExpired()) {
        char chunk[4];
        if (!ReadFile(ack_, chunk, static_cast<DWORD>(size - answer.size()), &n, nullptr)) return {};
        answer.append(chunk, n);
        if (n == 0) QThread::msleep(1);
    }
    return answer.size() == size ? answer : QByteArray();
}

bool Pty::write(QByteArrayView data)
{
    return send('W', data) == "1";
}

int Pty::queued() const
{
    const QByteArray count = send('Q');
    if (count.size() != 4) return 0;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<std::uint8_t>(count[i]);
    return static_cast<int>(n);
}

void Pty::closeMaster()
{
    send('C');
}
