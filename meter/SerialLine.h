#pragma once
// The system's side of one serial device, opened read only at the meter's fixed
// line settings (9600 baud, 8 data bits, no parity, 1 stop bit, no flow
// control): QSerialPort on Linux, the Win32 communications API on Windows. It
// only moves bytes; what they mean is SerialPort's business.

#include "base/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    // Opens the device (a path, or COMn on Windows); nothing when it opened,
    // else why not: it is missing, not a serial device or held by another
    // program. An open line is closed first. An open never keeps the caller
    // long: on Windows one that takes longer (a Bluetooth port) fails with
    // NoAnswer and goes on meanwhile, and a later open of the device takes
    // its result.
    std::optional<Error> open(const QString& device);
    void close();
    bool isOpen() const;
    // Whether the device is there now, asked without opening it.
    static bool present(const QString& device);
    // The device as the operator knows it: Windows' name of a COM port when it
    // has one ("USB Serial Port (COM3)"), else the device itself.
    static QString describe(const QString& device);

    // Hands over what the system has received by now through readyRead(),
    // waiting for nothing; a device found gone on the way emits lost().
    void drain();
    // What has arrived since the last call.
    QByteArray readAll();
    // How often the line reported characters that came in wrong (framing,
    // overrun, parity, a break) since the device opened: a meter at another
    // speed, or wired wrongly. Windows tells; QSerialPort does not (0).
    std::uint64_t lineErrors() const;

Q_SIGNALS:
    void readyRead();
    // The open device went away (a pulled adapter, a pseudo-terminal's other
    // side closed); the line is closed.
    void lost();

private:
    struct Device;  // the platform's handle and its watch
    std::unique_ptr<Device> device_;
};
