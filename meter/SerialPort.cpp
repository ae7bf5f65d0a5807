#include "meter/SerialPort.h"

#include "meter/PortMap.h"

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() = default;

void SerialPort::setCommPort(int n)
{
    if (port_.isOpen()) return;  // the number changes only while the port is closed
    commPort_ = n;
}

bool SerialPort::PortOpen() const { return port_.isOpen(); }

bool SerialPort::setPortOpen(bool open)
{
    lost_ = false;
    buffer_.clear();
    port_.close();
    return !open || openDevice();
}

bool SerialPort::openDevice()
{
    port_.setPortName(devicePath(commPort_));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (port_.open(QIODevice::ReadOnly)) return true;
    lastError_ = port_.errorString();
    return false;
}

QString SerialPort::Input()
{
    if (port_.isOpen()) onReadyRead();
    // One character per byte, as the meter's frames are plain ASCII.
    QString text = QString::fromLatin1(buffer_);
    buffer_.clear();
    return text;
}

void SerialPort::reviveLost()
{
    if (!lost_ || !openDevice()) return;
    lost_ = false;
    Q_EMIT deviceRevived();
}

void SerialPort::onReadyRead()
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
    // loop until the port is closed.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (!port_.isOpen()) return;
    port_.close();
    lost_ = true;
    Q_EMIT deviceLost();
}
