#include "meter/LinuxDevices.h"
#include "meter/PortMap.h"

std::vector<SerialDevice> presentDevices()
{
    return serialDevicesIn(DeviceFolders{});
}

QStringList deviceFolders()
{
    return watchedFolders(DeviceFolders{});
}

QString systemDevice(int n, const DeviceList& present)
{
    return nthDevice(n, present());
}
