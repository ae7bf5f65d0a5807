// Which device each of COM1..COM9 stands for. Nothing here opens a device.

#include "meter/PortMap.h"
#include "support/ComDevices.h"

#include <gtest/gtest.h>

namespace {

class PortMap : public ::testing::TestWithParam<int> {
protected:
    ComDevices devices;
};

TEST_P(PortMap, VariableNamesTheDeviceOfItsOwnPortOnly)
{
    for (int n = 1; n <= ComDevices::count; ++n) devices.set(n, u"/dev/pts/%1"_qs.arg(40 + n));
    const int n = GetParam();
    EXPECT_EQ(devicePath(n), u"/dev/pts/%1"_qs.arg(40 + n));
}

TEST_P(PortMap, WithoutTheVariableThePlatformNameIsUsed)
{
    const int n = GetParam();
    devices.unset(n);
#ifdef Q_OS_WIN
    const QString platform = u"COM"_qs + QString::number(n);
#else
    const QString platform = u"/dev/ttyS"_qs + QString::number(n - 1);
#endif
    EXPECT_EQ(devicePath(n), platform);
    devices.set(n, QString());  // set but empty counts as not set
    EXPECT_EQ(devicePath(n), platform);
    // The other ports keep their own names.
    EXPECT_EQ(devicePath(n % ComDevices::count + 1), ComDevices::absentPath(n % ComDevices::count + 1));
}

INSTANTIATE_TEST_SUITE_P(Ports, PortMap, ::testing::Range(1, ComDevices::count + 1));

}  // namespace
