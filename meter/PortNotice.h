#pragma once
// What the port's notice tells the operator: which port, why no readings come,
// and what this platform's user can do about it. The troubles are the same on
// both platforms; how a port is named and the advice are each platform's own
// (PortNoticeUnix.cpp, PortNoticeWin.cpp): a Linux user hears of cables and
// the dialout group, a Windows user of Device Manager, never the other way.

#include "base/Error.h"

#include <QString>

#include <cstdint>

class SerialPort;

namespace portnotice {
// The port cannot be read (missing, held by another program, pulled).
QString noReadings(SerialPort& port);
// The port is open, but no frame has come for `quietSeconds`; a line that
// carries characters that come in wrong is told as such.
QString silence(SerialPort& port, std::int64_t quietSeconds);

// Each platform's own.
// Port `number` as its user knows it: "COM1 (/dev/ttyUSB0)" on Linux, "COM1"
// or "USB Serial Port (COM3)" on Windows. `description` is the device as the
// system names it, empty when the port has none.
QString portName(int number, const QString& device, const QString& description);
// What this platform's user can do about the trouble, as whole sentences.
QString advice(Error::Code code);
// The port as the port box's tooltip names it, before whether it is open:
// "COM1: /dev/ttyUSB0" on Linux, "COM1" or "USB Serial Port (COM3)" on Windows.
QString boxName(int number, const QString& device, const QString& description);

// portName of the port in its state now.
QString nameOf(const SerialPort& port);
}  // namespace portnotice
