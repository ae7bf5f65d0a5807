// The guard every test binary carries: the machine's own serial ports are never
// opened, whatever way a test goes about it. The port names used here do not
// exist on any machine, so even a broken guard opens nothing.

#include "support/DeviceLink.h"
#include "support/MachinePortGuard.h"
#include "support/Pty.h"

#include <QFile>
#include <QSerialPort>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr const char* absentPort = "/dev/ttyS99999";

TEST(MachinePortGuard, KnowsTheMachinesPortsByName)
{
    using machineportguard::isMachinePort;
    EXPECT_TRUE(isMachinePort("/dev/ttyS0"));
    EXPECT_TRUE(isMachinePort("/dev/ttyS12"));
    EXPECT_TRUE(isMachinePort("/dev/../dev/ttyS1"));
    EXPECT_FALSE(isMachinePort("/dev/ttyS"));
    EXPECT_FALSE(isMachinePort("/dev/ttySAC0"));
    EXPECT_FALSE(isMachinePort("/dev/ttyUSB0"));
    EXPECT_FALSE(isMachinePort("/tmp/dev/ttyS0"));
    EXPECT_FALSE(isMachinePort(nullptr));

    DeviceLink link;  // a name of its own that leads to one
    ASSERT_TRUE(link.pointAt(QString::fromLatin1(absentPort)));
    EXPECT_TRUE(isMachinePort(QFile::encodeName(link.path()).constData()));
}

// Each way into the system's open is refused with "permission denied", not
// "no such file": the call never reached the system.
TEST(MachinePortGuard, RefusesEveryWayOfOpening)
{
    const machineportguard::Expected expected;
    const int before = machineportguard::refused();
    errno = 0;
    EXPECT_EQ(::open(absentPort, O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
    errno = 0;
    EXPECT_EQ(::open64(absentPort, O_RDWR | O_NOCTTY | O_NONBLOCK), -1);
    EXPECT_EQ(errno, EACCES);
    errno = 0;
    EXPECT_EQ(::openat(AT_FDCWD, absentPort, O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
    const int dev = ::open("/dev", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dev, 0);
    errno = 0;
    EXPECT_EQ(::openat(dev, "ttyS99999", O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
    ::close(dev);

    QFile file(QString::fromLatin1(absentPort));
    EXPECT_FALSE(file.open(QIODevice::ReadOnly));
    QSerialPort port(QString::fromLatin1(absentPort));
    EXPECT_FALSE(port.open(QIODevice::ReadOnly));
    EXPECT_EQ(port.error(), QSerialPort::PermissionError);
    DeviceLink link;
    ASSERT_TRUE(link.pointAt(QString::fromLatin1(absentPort)));
    QSerialPort throughLink(link.path());
    EXPECT_FALSE(throughLink.open(QIODevice::ReadOnly));
    EXPECT_EQ(machineportguard::refused() - before, 7);
}

TEST(MachinePortGuard, AnUnexpectedOpenFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(::open(absentPort, O_RDONLY), "one of the machine's own serial ports");
}

TEST(MachinePortGuard, LetsOtherDevicesOpen)
{
    Pty pty;
    const machineportguard::Expected expected;
    const int before = machineportguard::refused();
    QSerialPort port(pty.slavePath());
    EXPECT_TRUE(port.open(QIODevice::ReadOnly)) << port.errorString().toStdString();
    EXPECT_EQ(machineportguard::refused(), before);
}

}  // namespace
