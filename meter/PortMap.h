#pragma once
// Which device COMn stands for. VARNEL_COM<n>, when set, names it (a path such
// as /dev/ttyUSB0 or a pseudo-terminal; set but empty: no device). Otherwise,
// on Linux, COMn is the n-th serial device present: USB serial adapters first,
// in the order of their /dev/serial/by-id names, then the machine's own ports
// that have a UART behind them; on Windows it is COM<n>.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One serial device the system reports.
struct SerialDevice {
    QString path;  // the device node: /dev/ttyUSB0, /dev/ttyS1
    QString byId;  // its /dev/serial/by-id name when it is a USB adapter; empty for a port of the machine

    friend bool operator==(const SerialDevice&, const SerialDevice&) = default;
};

// Where the list of present devices comes from: the system, or a test's list.
using DeviceList = std::function<std::vector<SerialDevice>()>;

// The serial devices present now, as the system describes them. No device is
// opened to find out.
std::vector<SerialDevice> presentDevices();

// The folders whose entries change when a serial device comes or goes; empty
// where the system has none to watch.
QStringList deviceFolders();

// The n-th device (from 1) in the order of COM1..COM9; empty when fewer are present.
QString nthDevice(int n, std::vector<SerialDevice> present);

// What VARNEL_COM<n> says: nothing when it is not set, an empty text when it
// is set empty (the port has no device).
std::optional<QString> configuredDevice(int n);

// COMn's device when no variable names it: on Linux the n-th device of the
// list (empty when there are fewer), on Windows COM<n> itself.
QString systemDevice(int n, const DeviceList& present);

// COMn's device now: the variable when set, else the system's; empty when
// there is none.
QString devicePath(int n, const DeviceList& present = presentDevices);
