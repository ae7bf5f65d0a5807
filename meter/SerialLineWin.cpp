#include "meter/SerialLine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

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

}  // namespace

struct SerialLine::Device {
    HANDLE handle = INVALID_HANDLE_VALUE;
    QTimer poll;
    QByteArray received;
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

bool SerialLine::open(const QString& device)
{
    close();
    const HANDLE handle =
        CreateFileW(systemName(device).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = openError(GetLastError());
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        CloseHandle(handle);
        error_ = {Error::Code::NotSerial, u"it is not a serial port, or no device is behind it"_qs};
        return false;
    }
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
    if (!SetCommState(handle, &dcb) || !SetCommTimeouts(handle, &timeouts)) {
        error_ = {Error::Code::Other, systemMessage(GetLastError())};
        CloseHandle(handle);
        return false;
    }
    device_->handle = handle;
    device_->poll.start();
    error_ = {};
    return true;
}

void SerialLine::close()
{
    device_->poll.stop();
    device_->received.clear();
    if (device_->handle == INVALID_HANDLE_VALUE) return;
    CloseHandle(device_->handle);
    device_->handle = INVALID_HANDLE_VALUE;
}

bool SerialLine::isOpen() const
{
    return device_->handle != INVALID_HANDLE_VALUE;
}

void SerialLine::drain()
{
    if (!isOpen()) return;
    char buffer[chunk];
    for (int pass = 0; pass < maxDrainPasses; ++pass) {
        // A device that went away (a pulled adapter, a line hung up) fails this
        // call, while a read may still report success with nothing.
        DWORD errors = 0;
        COMSTAT status{};
        DWORD n = 0;
        if (!ClearCommError(device_->handle, &errors, &status) ||
            (status.cbInQue > 0 && !ReadFile(device_->handle, buffer, chunk, &n, nullptr))) {
            close();
            Q_EMIT lost();
            return;
        }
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

bool SerialLine::present(const QString& device)
{
    if (!isComName(device)) return QFileInfo::exists(device);
    // The system's name table knows the ports there are, without opening one.
    wchar_t target[1024];
    return QueryDosDeviceW(device.toStdWString().c_str(), target, 1024) != 0;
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
