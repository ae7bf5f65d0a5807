#pragma once
// Which device COMn stands for. VARNEL_COM<n>, when set, names it (a path such
// as /dev/ttyUSB0 or a pseudo-terminal). Otherwise, on Linux, COMn is the n-th
// serial device present: USB serial adapters first, in the order of their
// /dev/serial/by-id names, then the machine's own ports that the system reports
// as real; on Windows it is COM<n>.

#include <QString>

#include <functional>
#include <vector>

// One serial device the system reports.
struct SerialDevice {
    QString path;  // the device node: /dev/ttyUSB0, /dev/ttyS1
    QString byId;  // its /dev/serial/by-id name when it is a USB adapter; empty for a port of the machine
};

// Where the list of present devices comes from: the system, or a test's list.
using DeviceList = std::function<std::vector<SerialDevice>()>;

// The serial devices present now, as the system reports them. On Linux the
// system may open the machine's own ports for a moment to tell real ones from
// phantoms, so this is asked only for a COMn that no variable names.
std::vector<SerialDevice> presentDevices();

// The n-th device (from 1) in the order of COM1..COM9; empty when fewer are present.
QString nthDevice(int n, std::vector<SerialDevice> present);

// COMn's device now: the variable, else the n-th device of the list; empty
// when there is none.
QString devicePath(int n, const DeviceList& present = presentDevices);
