#include "meter/SerialPort.h"

#include "meter/Frame.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#endif

namespace {

// What the system holds is taken in one or two passes at the meter's speed;
// the bound only keeps a runaway device from holding up the caller.
constexpr int maxDrainPasses = 8;

const QString wentAway = u"the device went away"_qs;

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
    retrying_ = false;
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
    retrying_ = open && !openCommPort();
    return !retrying_;
}

bool SerialPort::openCommPort()
{
    device_ = devicePath(commPort_, deviceList_);
    if (device_.isEmpty()) {
        lastError_ = u"no serial device is present for it"_qs;
        return false;
    }
    return openDevice(device_);
}

bool SerialPort::openDevice(const QString& path)
{
    port_.setPortName(path);
    // Read only: nothing is ever sent to the meter. The control lines are left
    // as the system sets them on open.
    if (!port_.open(QIODevice::ReadOnly)) {
        lastError_ = port_.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    // QSerialPort's lock file is named after the path, and TIOCEXCL does not
    // stop root, so a program holding the same device under another name (a
    // /dev/serial/by-id link, say) is seen only through a lock on the device
    // itself, which other serial programs take as well.
    if (::flock(port_.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port_.close();
        lastError_ = u"the device is in use by another program"_qs;
        return false;
    }
#endif
    lastError_.clear();
    return true;
}

void SerialPort::closeDevice()
{
    if (port_.isOpen()) port_.close();
    buffer_.clear();
    tail_.clear();
    newest_.clear();
}

QString SerialPort::Input()
{
    if (!port_.isOpen()) return {};
    drainDevice();
    // One character per byte: the frames are ASCII, and any other byte still
    // stands for itself.
    QString text = QString::fromLatin1(buffer_);
    // Only when the bound pushed it out can the buffer hold no frame while one came.
    if (!newest_.isEmpty() && !extractFrameBody(text)) text.prepend(QString::fromLatin1(newest_));
    buffer_.clear();
    newest_.clear();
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

void SerialPort::retry()
{
    if (!retrying_) return;
    const QString before = device_ + lastError_;
    // A pulled cable's device comes back under its own name, while the other
    // ports may have moved up in the automatic order.
    const bool opened = lost_ ? openDevice(device_) : openCommPort();
    if (!opened) {
        // Still unplugged is the same trouble as the pull itself.
        if (lost_ && !QFileInfo::exists(device_)) lastError_ = wentAway;
        if (device_ + lastError_ != before) Q_EMIT troubleChanged();
        return;  // try again next tick
    }
    retrying_ = false;
    lost_ = false;
    Q_EMIT deviceRevived();
}

void SerialPort::takeReceived()
{
    const QByteArray data = port_.readAll();
    if (data.isEmpty()) return;
    // Frames are picked out as they arrive, so that no noise after a frame
    // can push it out of the bounded buffer below; a frame may have begun in
    // what came before.
    const QByteArray seen = tail_ + data;
    if (const auto body = extractFrameBody(QString::fromLatin1(seen))) newest_ = '<' + body->toLatin1() + '>';
    tail_ = seen.right(frameLength - 1);
    buffer_ += data;
    // A full buffer keeps the newest characters.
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
    lastError_ = wentAway;
    closeDevice();
    retrying_ = true;
    lost_ = true;
    Q_EMIT deviceLost();
}
