#pragma once
// The serial link to the meter: one port of COM1..COM9 at 9600 8N1, no flow
// control, receive only. Received characters collect in a receive buffer of
// 1024 characters (the oldest are dropped when it is full) until Input() takes them.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype receiveBufferSize = 1024;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // The port number 1..9; changed only while the port is closed.
    int CommPort() const { return commPort_; }
    void setCommPort(int n);

    // True while a port is open (a device that vanished counts as closed).
    bool PortOpen() const;
    // Opens port CommPort() with the fixed line settings, or closes it. Opening
    // fails when the device is missing or held elsewhere (the reason in
    // lastError()); closing never fails.
    bool setPortOpen(bool open);
    QString lastError() const { return lastError_; }

    // Everything received since the last call, one character per byte; empty
    // when nothing came or no port is open.
    QString Input();

    // Called once a tick: when the open device vanished (cable pulled), try to
    // open that same device again so readings resume by themselves.
    void reviveLost();

Q_SIGNALS:
    // The open device vanished; the port now counts as closed until revived.
    void deviceLost();
    void deviceRevived();

private:
    bool openDevice();
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QByteArray buffer_;
    QString lastError_;
    int commPort_ = 1;
    bool lost_ = false;  // the device vanished while open; reviveLost() retries it
};
