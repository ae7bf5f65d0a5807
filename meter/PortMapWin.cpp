#include "meter/PortMap.h"

// Windows names its ports itself: COMn is the system's COMn, and the device
// list plays no part.

std::vector<SerialDevice> presentDevices()
{
    return {};
}

QStringList deviceFolders()
{
    return {};
}

QString systemDevice(int n, const DeviceList&)
{
    return u"COM"_qs + QString::number(n);
}
