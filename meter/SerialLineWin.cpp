#include "meter/CommCalls.h"
#include "meter/SerialLine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <windows.h>
// After windows.h:
#include <devguid.h>
#include <setupapi.h>

namespace {

// The longest the system's receive queue waits to be emptied: its 4096 bytes
// hold over four seconds of the line at its full 9600 baud. Every drain starts
// the wait again, so readings a second or so apart empty it themselves and the
// line wakes the program no more often than they do.
constexpr int pollMs = 1500;
// A runaway device must not hold up the caller.
constexpr int maxDrainPasses = 8;
constexpr DWORD chunk = 4096;
// The queues asked of the driver: what pollMs relies on, and the transmit
// queue the line's fixed settings name (nothing is ever sent).
constexpr DWORD receiveQueue = chunk;
constexpr DWORD transmitQueue = 512;
// How long an open may keep the caller (the window) waiting. A Bluetooth port
// can take seconds to answer, or never answer while its device is away: the
// open goes on on a thread of its own, and a later open of the same device
// takes its result.
constexpr int openWaitMs = 400;
// What the line reports of a character that came in wrong.
constexpr DWORD lineErrorFlags = CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_BREAK | CE_RXOVER;

bool isComName(const QString& device)
{
    static const QRegularExpression comN(u"^COM[0-9]+$"_qs, QRegularExpression::CaseInsensitiveOption);
    return comN.match(device).hasMatch();
}

// COMn is opened as \\.\COMn, which also reaches COM10 and above; any other
// name is the system's path of the device.
std::wstring systemName(const QString& device)
{
    return (isComName(device) ? u"\\\\.\\"_qs + device : device).toStdWString();
}

QString systemMessage(DWORD code)
{
    return qt_error_string(static_cast<int>(code));
}

Error openError(DWORD code)
{
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {Error::Code::NoDevice, u"no such device"_qs};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return {Error::Code::Busy, u"the device is in use by another program"_qs};
        default:
            return {Error::Code::Other, systemMessage(code)};
    }
}

// The device opened and set up at the meter's fixed line settings; its handle,
// or the reason there is none.
struct Opened {
    HANDLE handle = INVALID_HANDLE_VALUE;
    Error error;
};

Opened openAndSetUp(CommCalls& calls, const std::wstring& name)
{
    DWORD code = 0;
    const HANDLE handle = calls.open(name, code);
    if (handle == INVALID_HANDLE_VALUE) return {handle, openError(code)};
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (calls.getState(handle, dcb) != 0) {
        calls.close(handle);
        return {INVALID_HANDLE_VALUE,
                {Error::Code::NotSerial, u"it is not a serial port, or no device is behind it"_qs}};
    }
    // Asked for, not required: a driver that keeps its own sizes still reads.
    calls.setQueues(handle, receiveQueue, transmitQueue);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // The control lines stay up, as a serial port's open leaves them elsewhere.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    // A read returns at once with what has arrived, however little.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    if (DWORD failed = calls.setState(handle, dcb);
        failed != 0 || (failed = calls.setTimeouts(handle, timeouts))) {
        calls.close(handle);
        return {INVALID_HANDLE_VALUE, {Error::Code::Other, systemMessage(failed)}};
    }
    return {handle, {}};
}

// An open on its thread: the line waits for it a moment, and may leave it;
// then the thread closes what it opened once it is done.
struct PendingOpen {
    QString device;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    Opened result;
};

const Error noAnswer{Error::Code::NoAnswer,
                     u"the port does not answer (a Bluetooth port answers only while its "
                     "device is on and in reach)"_qs};

}  // namespace

struct SerialLine::Device {
    HANDLE handle = INVALID_HANDLE_VALUE;
    QTimer poll;
    QByteArray received;
    std::shared_ptr<PendingOpen> pending;
    std::uint64_t lineErrors = 0;
};

SerialLine::SerialLine(QObject* parent) : QObject(parent), device_(std::make_unique<Device>())
{
    device_->poll.setInterval(pollMs);
    connect(&device_->poll, &QTimer::timeout, this, &SerialLine::drain);
}

SerialLine::~SerialLine()
{
    close();
}

std::optional<Error> SerialLine::open(const QString& device)
{
    // A slow open of the same device goes on, and is only looked at; any
    // other is left to itself.
    std::shared_ptr<PendingOpen> pending = device_->pending;
    const bool starting = !pending || pending->device != device;
    if (starting) {
        close();
        pending = std::make_shared<PendingOpen>();
        pending->device = device;
        device_->pending = pending;
        std::thread([pending, name = systemName(device), &calls = CommCalls::current()] {
            Opened opened = openAndSetUp(calls, name);
            const std::lock_guard guard(pending->lock);
            pending->done = true;
            if (pending->abandoned && opened.handle != INVALID_HANDLE_VALUE) calls.close(opened.handle);
            pending->result = std::move(opened);
            pending->finished.notify_all();
        }).detach();
    }
    std::unique_lock wait(pending->lock);
    const auto waitFor = std::chrono::milliseconds(starting ? openWaitMs : 0);
    if (!pending->finished.wait_for(wait, waitFor, [&] { return pending->done; })) return noAnswer;
    const Opened opened = pending->result;
    wait.unlock();
    device_->pending.reset();
    if (opened.handle == INVALID_HANDLE_VALUE) return opened.error;
    device_->handle = opened.handle;
    device_->lineErrors = 0;
    device_->poll.start();
    return std::nullopt;
}

void SerialLine::close()
{
    if (const std::shared_ptr<PendingOpen> pending = std::exchange(device_->pending, {})) {
        const std::lock_guard guard(pending->lock);
        pending->abandoned = true;
        if (pending->done && pending->result.handle != INVALID_HANDLE_VALUE)
            CommCalls::current().close(std::exchange(pending->result.handle, INVALID_HANDLE_VALUE));
    }
    device_->poll.stop();
    device_->received.clear();
    if (device_->handle == INVALID_HANDLE_VALUE) return;
    CommCalls::current().close(std::exchange(device_->handle, INVALID_HANDLE_VALUE));
}

bool SerialLine::isOpen() const
{
    return device_->handle != INVALID_HANDLE_VALUE;
}

void SerialLine::drain()
{
    if (!isOpen()) return;
    CommCalls& calls = CommCalls::current();
    char buffer[chunk];
    for (int pass = 0; pass < maxDrainPasses; ++pass) {
        // A device that went away (a pulled adapter, a line hung up) fails
        // one of these calls, whatever the code the driver gives for it; a
        // read may also succeed with nothing (see present()).
        DWORD errors = 0;
        COMSTAT status{};
        DWORD n = 0;
        if (calls.clearErrors(device_->handle, errors, status) != 0 ||
            (status.cbInQue > 0 && calls.read(device_->handle, buffer, chunk, n) != 0)) {
            close();
            Q_EMIT lost();
            return;
        }
        if (errors & lineErrorFlags) ++device_->lineErrors;
        if (n == 0) break;
        device_->received.append(buffer, static_cast<qsizetype>(n));
        if (n < chunk) break;
    }
    device_->poll.start();
    if (!device_->received.isEmpty()) Q_EMIT readyRead();
}

QByteArray SerialLine::readAll()
{
    return std::exchange(device_->received, {});
}

std::uint64_t SerialLine::lineErrors() const
{
    return device_->lineErrors;
}

bool SerialLine::present(const QString& device)
{
    if (!isComName(device)) return QFileInfo::exists(device);
    // The system's name table knows the ports there are, without opening one;
    // a name whose target is longer than the answer's room is there too.
    const DWORD error = CommCalls::current().lookUp(device.toStdWString());
    return error == 0 || error == ERROR_INSUFFICIENT_BUFFER;
}

QString SerialLine::describe(const QString& device)
{
    // The ports the system knows, each with its COMn under PortName.
    const HDEVINFO ports = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (ports == INVALID_HANDLE_VALUE) return device;
    QString name = device;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(ports, i, &info); ++i) {
        const HKEY key = SetupDiOpenDevRegKey(ports, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t portName[64]{};
        DWORD size = sizeof portName - sizeof(wchar_t);
        const bool named = RegQueryValueExW(key, L"PortName", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(portName), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (!named || QString::fromWCharArray(portName).compare(device, Qt::CaseInsensitive) != 0) continue;
        wchar_t friendly[256]{};
        if (SetupDiGetDeviceRegistryPropertyW(ports, &info, SPDRP_FRIENDLYNAME, nullptr,
                                              reinterpret_cast<BYTE*>(friendly),
                                              sizeof friendly - sizeof(wchar_t), nullptr))
            name = QString::fromWCharArray(friendly);
        break;
    }
    SetupDiDestroyDeviceInfoList(ports);
    return name;
}
