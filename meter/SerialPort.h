#pragma once
// The serial link to the meter: one port of COM1..COM9 at 9600 8N1, no flow
// control, receive only. Received characters collect in a receive buffer of
// 1024 characters (the oldest are dropped when it is full) until readAll() or
// takeFrame() takes them; frames are spotted here as they arrive, and the
// newest is kept however much noise follows it. A
// port that should be open but is not (missing at start, held by another
// program, a cable pulled) is tried again on every retry() until it opens: a
// look for the device's name, and an open only once it is there.

#include "base/Error.h"
#include "meter/DeviceCatalog.h"
#include "meter/PortMap.h"
#include "meter/SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class DeviceWatch;

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype receiveBufferSize = 1024;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Where COMn's device is looked up when no VARNEL_COMn names it.
    void setDeviceList(DeviceList list) { catalog_ = DeviceCatalog(std::move(list)); }
    // The system's devices changed (its watch reports it; a test may too):
    // the next look at the list reads it again.
    void devicesChanged() { catalog_.markChanged(); }
    // The list as this port last read it.
    const DeviceCatalog& catalog() const { return catalog_; }

    // The port number 1..9; changed only while the port is closed. Choosing a
    // number also ends any retrying: the link now stands for the chosen port.
    int portNumber() const { return commPort_; }
    void setPortNumber(int n);

    // True while a port is open (a device that vanished counts as closed).
    bool isOpen() const;
    // Opens port portNumber() with the fixed line settings (an open port is
    // closed and opened again): nothing when it opened, else why not (the
    // device is missing or held by another program), and the port is then
    // retried.
    std::optional<Error> open();
    // Closes the port and ends the retrying; never fails.
    void close();
    // Why the port is not open: the device's own words, or ours; nothing
    // since it last opened.
    const std::optional<Error>& trouble() const { return trouble_; }
    // The device that is open, or that was tried last; empty when COMn has none.
    QString device() const { return device_; }
    // The device as the operator knows it (on Windows a port's friendly name,
    // "USB Serial Port (COM3)", where the system has one).
    QString description() const { return describedDevice_ == device_ ? description_ : device_; }
    // True while the port should be open but is not.
    bool retrying() const { return retrying_; }
    // How many well-formed frames have arrived since the program started, on
    // whatever device, counting what the system holds for it now: it grows
    // while the meter sends.
    std::uint64_t framesReceived();

    // Everything received since the last take, including what the system has
    // received but not yet handed over (at most the buffer's bound, the newest);
    // empty when nothing came or no port is open.
    QByteArray readAll();
    // The eight digits of the newest well-formed frame received since the last
    // take, even one the buffer's bound pushed out; nothing when none came or
    // no port is open. What was received goes with it.
    std::optional<QString> takeFrame();

    // How often the line reported characters that came in wrong (framing,
    // overrun, parity, a break) since the last well-formed frame, or since the
    // device opened: a meter at another speed, or wired wrongly. Only Windows
    // tells these; elsewhere 0.
    std::uint64_t lineErrors();
    // Asked once the open port has gone quiet: is its device still there? A
    // pulled adapter can leave its port open, its reads succeeding with
    // nothing (Windows). A device whose name is gone counts as pulled
    // (deviceLost), is tried again under its name, and this is false.
    bool stillThere();

    // Called once a tick: a port that should be open but is not is tried
    // again, so readings resume by themselves. A device that vanished is tried
    // under its own name; a port that never opened looks its device up again,
    // so an adapter plugged in after start is found. A port whose device came
    // from the list and has sent no frame yet moves to the device the list
    // names for it once the list changes (an adapter plugged in after start on
    // a machine whose own silent port was COM1).
    void retry();

Q_SIGNALS:
    // The open device vanished; the port now counts as closed until revived.
    void deviceLost();
    // A retry failed for another reason than the one before, or on another
    // device (the device came back but another program holds it, say).
    void troubleChanged();
    // A retry opened the port, or moved it to the device the list now names
    // for it: readings can flow again.
    void deviceRevived();

private:
    std::optional<Error> openCommPort();
    std::optional<Error> openDevice(const QString& path);
    void closeDevice();
    void takeReceived();
    void onLost();
    // The device came from the list, and the port waits for it or for its
    // first frame: a change of the list may give it another device.
    bool waitsOnList() const;
    void followTheList();
    // The list, with the system's watch begun.
    const std::vector<SerialDevice>& listedDevices();

    // A child, so that its device can be watched from outside through findChild().
    SerialLine line_{this};
    DeviceCatalog catalog_;
    DeviceWatch* watch_ = nullptr;  // made once a port first takes its device from the list
    QByteArray buffer_;
    QByteArray tail_;                // the last characters seen, where a frame may have begun
    std::optional<QString> newest_;  // the newest well-formed frame's digits since the last take
    std::optional<Error> trouble_;
    QString device_;
    QString describedDevice_;  // the device description_ tells of
    QString description_;
    int commPort_ = 1;
    bool retrying_ = false;
    bool lost_ = false;                 // the device vanished while open: it is retried under its own name
    bool fromList_ = false;             // device_ is the list's n-th device, no variable names it
    std::uint64_t listGeneration_ = 0;  // the list's generation when device_ was looked up
    bool heard_ = false;                // a well-formed frame came since the device opened
    std::uint64_t frames_ = 0;
    std::uint64_t lineErrorsBefore_ = 0;  // the line's count at the last frame
};
