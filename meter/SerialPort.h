#pragma once
// The serial link to the meter: one port of COM1..COM9 at 9600 8N1, no flow
// control, receive only. Received characters collect in a receive buffer of
// 1024 characters (the oldest are dropped when it is full) until Input() takes
// them; the newest well-formed frame is kept however much noise follows it. A
// port that should be open but is not (missing at start, held by another
// program, a cable pulled) is tried again on every retry() until it opens.

#include "meter/PortMap.h"
#include "meter/SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype receiveBufferSize = 1024;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Where COMn's device is looked up when no VARNEL_COMn names it.
    void setDeviceList(DeviceList list) { deviceList_ = std::move(list); }

    // The port number 1..9; changed only while the port is closed. Choosing a
    // number also ends any retrying: the link now stands for the chosen port.
    int CommPort() const { return commPort_; }
    void setCommPort(int n);

    // True while a port is open (a device that vanished counts as closed).
    bool PortOpen() const;
    // Opens port CommPort() with the fixed line settings (an open port is
    // closed and opened again), or closes it. Opening fails when the device is
    // missing or held by another program, with the reason in lastError(), and
    // the port is then retried; closing never fails and ends the retrying.
    bool setPortOpen(bool open);
    // Why the port is not open: the device's own words, or ours.
    QString lastError() const { return lastError_; }
    // The device that is open, or that was tried last; empty when COMn has none.
    QString device() const { return device_; }
    // True while the port should be open but is not.
    bool retrying() const { return retrying_; }

    // Everything received since the last call, including what the system has
    // received but not yet handed over, one character per byte; empty when
    // nothing came or no port is open. When the buffer's bound pushed the
    // newest well-formed frame out, that frame comes first.
    QString Input();

    // Called once a tick: a port that should be open but is not is tried
    // again, so readings resume by themselves. A device that vanished is tried
    // under its own name; a port that never opened looks its device up again,
    // so an adapter plugged in after start is found.
    void retry();

Q_SIGNALS:
    // The open device vanished; the port now counts as closed until revived.
    void deviceLost();
    // A retry failed for another reason than the one before (the device came
    // back but another program holds it, say).
    void troubleChanged();
    // A retry opened the port: readings can flow again.
    void deviceRevived();

private:
    bool openCommPort();
    bool openDevice(const QString& path);
    void closeDevice();
    void takeReceived();
    void onLost();

    // A child, so that its device can be watched from outside through findChild().
    SerialLine line_{this};
    DeviceList deviceList_ = presentDevices;
    QByteArray buffer_;
    QByteArray tail_;    // the last characters seen, where a frame may have begun
    QByteArray newest_;  // the newest well-formed frame since the last Input()
    QString lastError_;
    QString device_;
    int commPort_ = 1;
    bool retrying_ = false;
    bool lost_ = false;  // the device vanished while open: it is retried under its own name
};
