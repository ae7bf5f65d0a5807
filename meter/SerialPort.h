#pragma once
// The serial link to the meter: one port of COM1..COM9 at 9600 8N1, no flow
// control, receive only. Received characters collect in a receive buffer of
// 1024 characters (the oldest are dropped when it is full) until Input() takes
// them. A device that vanishes while open (cable pulled) is closed at once and
// reopened by reviveLost() when it comes back.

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

    // The port number 1..9; changed only while the port is closed. Choosing a
    // number also ends a lost state: the link now stands for the chosen port.
    int CommPort() const { return commPort_; }
    void setCommPort(int n);

    // True while a port is open (a device that vanished counts as closed).
    bool PortOpen() const;
    // Opens port CommPort() with the fixed line settings (an open port is
    // closed and opened again), or closes it. Opening fails when the device is
    // missing or held by another program, with the reason in lastError();
    // closing never fails. Either way a lost device is no longer retried.
    bool setPortOpen(bool open);
    QString lastError() const { return lastError_; }

    // Everything received since the last call, including what the system has
    // received but not yet handed over, one character per byte; empty when
    // nothing came or no port is open.
    QString Input();

    // Called once a tick: when the open device vanished, try to open that same
    // device path again so readings resume by themselves. A port that merely
    // failed to open is left closed until the operator picks a port.
    void reviveLost();

Q_SIGNALS:
    // The open device vanished; the port now counts as closed until revived.
    void deviceLost();
    void deviceRevived();

private:
    bool openDevice(const QString& path);
    void closeDevice();
    void drainDevice();
    void takeReceived();
    void onError(QSerialPort::SerialPortError error);

    // A child, so that it can be watched from outside through findChild().
    QSerialPort port_{this};
    QByteArray buffer_;
    QString lastError_;
    QString devicePath_;  // the device that is open, or was when it vanished
    int commPort_ = 1;
    bool lost_ = false;  // the device vanished while open; reviveLost() retries it
};
