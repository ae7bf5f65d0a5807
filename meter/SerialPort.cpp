#include "meter/SerialPort.h"

#include "meter/PortMap.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#endif

namespace {

// What the system holds is taken in one or two passes at the meter's speed;
// the bound only keeps a runaway device from holding up the caller.
constexpr int maxDrainPasses = 8;

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    // The line settings are fixed for the life of the program; QSerialPort
    // applies them on every open.
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::takeReceived);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort()
{
    // Release the device while this object is still whole, and hear nothing
    // from the port while the members are torn down.
    disconnect(&port_, nullptr, this, nullptr);
    closeDevice();
}

void SerialPort::setCommPort(int n)
{
    if (port_.isOpen()) return;  // the number changes only while the port is closed
    commPort_ = n;
    lost_ = false;
}

bool SerialPort::PortOpen() const
{
    return port_.isOpen();
}

bool SerialPort::setPortOpen(bool open)
{
    lost_ = false;
    closeDevice();
    return !open || openDevice(devicePath(commPort_));
}

bool SerialPort::openDevice(const QString& path)
{
    port_.setPortName(path);
    // Read only: nothing is ever sent to the meter. The control lines are left
    // as the system sets them on open.
    if (!port_.open(QIODevice::ReadOnly)) {
        lastError_ = path + u": "_qs + port_.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    // QSerialPort's lock file is named after the path, and TIOCEXCL does not
    // stop root, so a program holding the same device under another name (a
    // /dev/serial/by-id link, say) is seen only through a lock on the device
    // itself, which other serial programs take as well.
    if (::flock(port_.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port_.close();
        lastError_ = path + u": the device is in use by another program"_qs;
        return false;
    }
#endif
    devicePath_ = path;
    lastError_.clear();
    return true;
}

void SerialPort::closeDevice()
{
    if (port_.isOpen()) port_.close();
    buffer_.clear();
}

QString SerialPort::Input()
{
    if (!port_.isOpen()) return {};
    drainDevice();
    // One character per byte: the frames are ASCII, and any other byte still
    // stands for itself.
    QString text = QString::fromLatin1(buffer_);
    buffer_.clear();
    return text;
}

void SerialPort::drainDevice()
{
    // The tick may come before the event loop has handed over what the system
    // already received; that belongs to this reading too. waitForReadyRead(0)
    // reports each pass through readyRead (and a plain timeout as an error
    // that onError ignores); a device found gone closes the port on the way.
    for (int pass = 0; pass < maxDrainPasses && port_.isOpen() && port_.waitForReadyRead(0); ++pass) {
    }
    if (port_.isOpen()) takeReceived();
}

void SerialPort::reviveLost()
{
    if (!lost_ || !openDevice(devicePath_)) return;  // still gone: try again next tick
    lost_ = false;
    Q_EMIT deviceRevived();
}

void SerialPort::takeReceived()
{
    buffer_ += port_.readAll();
    // A full buffer keeps the newest characters: they hold the frame that
    // belongs to the time of the next reading.
    if (buffer_.size() > receiveBufferSize) buffer_.remove(0, buffer_.size() - receiveBufferSize);
}

void SerialPort::onError(QSerialPort::SerialPortError error)
{
    // A pulled USB adapter shows as ResourceError; a pseudo-terminal whose other
    // side went away shows as ReadError, which QSerialPort repeats in a busy
    // loop until the port is closed. Closing at once also frees the device
    // name, so a re-plugged adapter comes back under the same one.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (!port_.isOpen()) return;
    // QSerialPort's own text here often names a stale system error.
    lastError_ = devicePath_ + u": the device went away"_qs;
    closeDevice();
    lost_ = true;
    Q_EMIT deviceLost();
}
