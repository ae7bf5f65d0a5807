#pragma once
// The serial devices of a Linux system, read from the kernel's descriptions in
// /sys and the names in /dev, without opening any device: opening a port to
// test it can pulse the control lines of whatever is wired to it.

#include "meter/PortMap.h"

#include <QString>
#include <QStringList>

#include <vector>

// Where the system keeps what is read; a test gives a made-up tree.
struct DeviceFolders {
    QString sysTty = u"/sys/class/tty"_qs;   // one entry per tty the kernel knows
    QString dev = u"/dev"_qs;                // the device nodes
    QString byId = u"/dev/serial/by-id"_qs;  // the stable names of USB serial adapters
};

// Every tty backed by a device driver whose node is present, less the ports of
// the machine's serial driver that have no UART behind them (their "type" is
// 0, unknown), with the by-id name of each adapter.
std::vector<SerialDevice> serialDevicesIn(const DeviceFolders& folders);

// The folders to watch for a device that comes or goes: the nodes' folder and
// the by-id folder with its parent, which appear with the first adapter.
QStringList watchedFolders(const DeviceFolders& folders);
