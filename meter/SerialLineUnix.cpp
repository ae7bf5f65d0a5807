#include "meter/SerialLine.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What the system holds is taken in one or two passes at the meter's speed;
// the bound only keeps a runaway device from holding up the caller.
constexpr int maxDrainPasses = 8;

// QSerialPort's reasons for an open that failed, as the port tells them apart.
Error::Code openCode(QSerialPort::SerialPortError error)
{
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return Error::Code::NoDevice;
        case QSerialPort::PermissionError:
            return Error::Code::NoAccess;
        case QSerialPort::OpenError:
        case QSerialPort::UnsupportedOperationError:
            return Error::Code::NotSerial;
        default:
            return Error::Code::Other;
    }
}
}  // namespace

struct SerialLine::Device {
    explicit Device(SerialLine* line) : port(line) {}
    // A child of the line, so that it can be watched from outside through findChild().
    QSerialPort port;
};

SerialLine::SerialLine(QObject* parent) : QObject(parent), device_(std::make_unique<Device>(this))
{
    QSerialPort& port = device_->port;
    // The line settings are fixed for the life of the program; QSerialPort
    // applies them on every open.
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    connect(&port, &QSerialPort::readyRead, this, &SerialLine::readyRead);
    connect(&port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A pulled USB adapter shows as ResourceError; a pseudo-terminal whose
        // other side went away shows as ReadError, which QSerialPort repeats in
        // a busy loop until the port is closed. Closing at once also frees the
        // device name, so a re-plugged adapter comes back under the same one.
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
        if (!device_->port.isOpen()) return;
        device_->port.close();
        Q_EMIT lost();
    });
}

SerialLine::~SerialLine()
{
    // Hear nothing from the port while the members are torn down.
    disconnect(&device_->port, nullptr, this, nullptr);
    close();
}

std::optional<Error> SerialLine::open(const QString& device)
{
    QSerialPort& port = device_->port;
    close();
    // A device that is not there is told by its name alone: QSerialPort would
    // make and remove its lock file first, a disk write for every try.
    if (!present(device)) return Error{Error::Code::NoDevice, QString::fromLocal8Bit(std::strerror(ENOENT))};
    port.setPortName(device);
    // Read only: nothing is ever sent to the meter. The control lines are left
    // as the system sets them on open.
    if (!port.open(QIODevice::ReadOnly)) {
        // QSerialPort tells a device another program holds (its lock file
        // taken) as a permission error too: one we may open is busy.
        if (port.error() == QSerialPort::PermissionError &&
            ::access(QFile::encodeName(device).constData(), R_OK) == 0)
            return Error{Error::Code::Busy, u"the device is in use by another program"_qs};
        return Error{openCode(port.error()), port.errorString()};
    }
    // QSerialPort's lock file is named after the path, and TIOCEXCL does not
    // stop root, so a program holding the same device under another name (a
    // /dev/serial/by-id link, say) is seen only through a lock on the device
    // itself, which other serial programs take as well.
    if (::flock(port.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port.close();
        return Error{Error::Code::Busy, u"the device is in use by another program"_qs};
    }
    return std::nullopt;
}

void SerialLine::close()
{
    if (device_->port.isOpen()) device_->port.close();
}

bool SerialLine::isOpen() const
{
    return device_->port.isOpen();
}

void SerialLine::drain()
{
    // The caller may come before the event loop has handed over what the
    // system already received. waitForReadyRead(0) reports each pass through
    // readyRead (and a plain timeout as an error that is ignored); a device
    // found gone closes the port on the way.
    QSerialPort& port = device_->port;
    for (int pass = 0; pass < maxDrainPasses && port.isOpen() && port.waitForReadyRead(0); ++pass) {
    }
    if (port.isOpen() && port.bytesAvailable() > 0) Q_EMIT readyRead();
}

QByteArray SerialLine::readAll()
{
    return device_->port.readAll();
}

std::uint64_t SerialLine::lineErrors() const
{
    return 0;
}

bool SerialLine::present(const QString& device)
{
    return QFileInfo::exists(device);
}

QString SerialLine::describe(const QString& device)
{
    return device;
}
