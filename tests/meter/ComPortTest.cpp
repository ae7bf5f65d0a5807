// The port under Wine: COMn through the Win32 communications API, on the Linux
// virtual meter's pseudo-terminal that the registry maps as COM1.

#include "meter/Frame.h"
#include "meter/SerialPort.h"
#include "support/ComDevices.h"
#include "support/ErrorPrinter.h"
#include "support/ReadingPrinter.h"
#include "support/UnixHost.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int waitMs = 15'000;

// The virtual meter on COM1's link, for a few seconds at ten frames a second.
void startMeter(const QStringList& options)
{
    const QString link = qEnvironmentVariable("VARNEL_WINE_PORTS") + u"/com1"_qs;
    ASSERT_TRUE(unixhost::start(QStringList{QString::fromUtf8(VARNEL_METER), u"--quiet"_qs, u"--link"_qs,
                                            link, u"--rate"_qs, u"10"_qs, u"--noise"_qs, u"0"_qs} +
                                options));
    // Wine shows no device files: the host is asked whether the line is there.
    const auto lineIsThere = [&] { return unixhost::run({u"/usr/bin/test"_qs, u"-e"_qs, link}).status == 0; };
    const QDeadlineTimer deadline(waitMs);
    while (!lineIsThere() && !deadline.hasExpired()) QTest::qWait(20);
    ASSERT_TRUE(lineIsThere()) << "the virtual meter made no line";
}

// The first reading decoded from what the port hands over.
std::optional<Reading> nextReading(SerialPort& port)
{
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (const auto body = port.takeFrame()) return decodeBody(*body);
        QTest::qWait(50);
    }
    return std::nullopt;
}

class ComPort : public ::testing::Test {
protected:
    ComDevices devices;  // every COMn without a device until the meter makes one
};

// Whatever the Linux side has exported (VARNEL_COM1=/dev/ttyUSB0, as the
// README suggests there), the sandbox gives each COMn its own name, which the
// registry maps to the test's line.
TEST(ComNames, TheSandboxNamesEveryPortAsItself)
{
    for (int n = 1; n <= ComDevices::count; ++n)
        EXPECT_EQ(qEnvironmentVariable(("VARNEL_COM" + std::to_string(n)).c_str()), u"COM%1"_qs.arg(n));
}

TEST_F(ComPort, ReadsTheMetersFramesAtTheFixedSettings)
{
    startMeter({u"--count"_qs, u"60"_qs, u"--ph"_qs, u"4.01"_qs, u"--temp"_qs, u"21.5"_qs});
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device(), u"COM1"_qs);
    const auto reading = nextReading(port);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->mode, MeasureMode::Ph);
    EXPECT_EQ(reading->value, 401);
    EXPECT_EQ(reading->tempValue, 215);
}

// Nothing behind COM1 at start: the port says so and is tried again until the
// meter is plugged in.
TEST_F(ComPort, AMissingPortIsToldAndReadOnceTheMeterIsPluggedIn)
{
    SerialPort port;
    ASSERT_NE(port.open(), std::nullopt);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.retrying());
    ASSERT_NE(port.trouble(), std::nullopt);
    EXPECT_FALSE(port.trouble()->reason.isEmpty());
    EXPECT_EQ(port.device(), u"COM1"_qs);
    port.retry();
    EXPECT_FALSE(port.isOpen());
    startMeter({u"--count"_qs, u"60"_qs, u"--ph"_qs, u"6.86"_qs});
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    port.retry();
    ASSERT_EQ(revived.size(), 1) << testing::PrintToString(port.trouble());
    const auto reading = nextReading(port);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->value, 686);
}

TEST_F(ComPort, APortHeldByAnotherProgramIsTold)
{
    startMeter({u"--count"_qs, u"60"_qs});
    SerialPort holder;
    ASSERT_EQ(holder.open(), std::nullopt);
    SerialPort second;
    const std::optional<Error> refused = second.open();
    // Wine opens a port as often as asked; Windows gives it to one program at a time.
    if (!refused && unixhost::underWine()) GTEST_SKIP() << "Wine does not keep a port to one program";
    ASSERT_NE(refused, std::nullopt);
    EXPECT_EQ(refused->reason, u"the device is in use by another program"_qs);
}

TEST_F(ComPort, APulledCableIsFoundAndTheLineComesBack)
{
    // The cable comes out after two seconds, for two.
    startMeter({u"--count"_qs, u"100"_qs, u"--pull-cable"_qs, u"2:2"_qs});
    SerialPort port;
    QSignalSpy lost(&port, &SerialPort::deviceLost);
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    ASSERT_EQ(port.open(), std::nullopt);
    ASSERT_TRUE(nextReading(port));
    const QDeadlineTimer deadline(waitMs);
    while (lost.isEmpty() && !deadline.hasExpired()) {
        port.readAll();
        QTest::qWait(100);
    }
    ASSERT_EQ(lost.size(), 1);
    EXPECT_FALSE(port.isOpen());
    while (revived.isEmpty() && !deadline.hasExpired()) {
        port.retry();
        QTest::qWait(200);
    }
    ASSERT_EQ(revived.size(), 1);
    EXPECT_TRUE(nextReading(port));
}

}  // namespace
