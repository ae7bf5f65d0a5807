// Which device each of COM1..COM9 stands for, on lists of devices made up for
// the test. Nothing here opens a device or asks the system for its list.

#include "meter/PortMap.h"
#include "support/ComDevices.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <string>

namespace {

// A desk PC with a real port and two adapters, listed as the system may list them.
const std::vector<SerialDevice> desk{
    {u"/dev/ttyS10"_qs, {}},
    {u"/dev/ttyUSB1"_qs, u"usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0"_qs},
    {u"/dev/ttyS2"_qs, {}},
    {u"/dev/ttyACM0"_qs, u"usb-Arduino_Uno_7563331-if00"_qs},
    {u"/dev/ttyUSB0"_qs, u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs},
};

QStringList order(const std::vector<SerialDevice>& present)
{
    QStringList paths;
    for (int n = 1; n <= 9; ++n)
        if (const QString p = nthDevice(n, present); !p.isEmpty()) paths.append(p);
    return paths;
}

TEST(PortMapOrder, AdaptersByTheirIdNamesThenTheMachinesPortsByNumber)
{
    EXPECT_EQ(order(desk), QStringList({u"/dev/ttyACM0"_qs, u"/dev/ttyUSB0"_qs, u"/dev/ttyUSB1"_qs,
                                        u"/dev/ttyS2"_qs, u"/dev/ttyS10"_qs}));
    EXPECT_EQ(nthDevice(6, desk), QString()) << "fewer devices than the port's number";
    EXPECT_EQ(nthDevice(0, desk), QString());
    EXPECT_EQ(nthDevice(1, {}), QString());
}

// The order is the devices', not the list's: any listing gives the same COMn.
TEST(PortMapOrder, StableWhateverOrderTheSystemListsThemIn)
{
    std::vector<SerialDevice> reversed(desk.rbegin(), desk.rend());
    EXPECT_EQ(order(reversed), order(desk));
}

// An adapter plugged in later with a name that sorts first becomes COM1; the
// machine's port moves up one.
TEST(PortMapOrder, AnAdapterPluggedInLaterTakesItsPlace)
{
    std::vector<SerialDevice> present{{u"/dev/ttyS0"_qs, {}}};
    EXPECT_EQ(nthDevice(1, present), u"/dev/ttyS0");
    present.push_back({u"/dev/ttyUSB0"_qs, u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs});
    EXPECT_EQ(nthDevice(1, present), u"/dev/ttyUSB0");
    EXPECT_EQ(nthDevice(2, present), u"/dev/ttyS0");
}

class PortMap : public ::testing::TestWithParam<int> {
protected:
    ComDevices devices;
    int asked = 0;
    // The made-up list, counting how often it is asked for.
    DeviceList list = [this] {
        ++asked;
        return desk;
    };
};

TEST_P(PortMap, VariableNamesTheDeviceOfItsOwnPortOnly)
{
    for (int n = 1; n <= ComDevices::count; ++n) devices.set(n, u"/dev/pts/%1"_qs.arg(40 + n));
    const int n = GetParam();
    EXPECT_EQ(devicePath(n, list), u"/dev/pts/%1"_qs.arg(40 + n));
    EXPECT_EQ(asked, 0) << "a port the variable names never asks the system";
}

TEST_P(PortMap, WithoutTheVariableThePortIsTheNthDevicePresent)
{
    const int n = GetParam();
    devices.unset(n);
    EXPECT_EQ(configuredDevice(n), std::nullopt);
    EXPECT_EQ(devicePath(n, list), nthDevice(n, desk));
    EXPECT_EQ(asked, 1);
    devices.set(n, QString());  // set but empty: no device, not the list's n-th
    EXPECT_EQ(configuredDevice(n), QString());
    EXPECT_EQ(devicePath(n, list), QString());
    EXPECT_EQ(asked, 1);
    // The other ports keep their own names.
    EXPECT_EQ(devicePath(n % ComDevices::count + 1, list), ComDevices::absentPath(n % ComDevices::count + 1));
}

INSTANTIATE_TEST_SUITE_P(Ports, PortMap, ::testing::Range(1, ComDevices::count + 1),
                         [](const auto& info) { return "COM" + std::to_string(info.param); });

}  // namespace
