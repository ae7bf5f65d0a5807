// The port's notice in each platform's words: a port named as its user knows
// it, never "COM1 (COM1)"; advice for each trouble that this platform's user
// can follow, never another platform's.

#include "meter/PortNotice.h"

#include <gtest/gtest.h>

namespace {

struct TroubleCase {
    const char* name;
    Error::Code code;
    const char* onLinux;    // what the advice names on Linux
    const char* onWindows;  // and on Windows
};

void PrintTo(const TroubleCase& c, std::ostream* os)
{
    *os << c.name;
}

#ifdef Q_OS_WIN
constexpr const char* others[] = {"dialout", "/dev/", "sudo"};
#else
constexpr const char* others[] = {"Device Manager", "COM & LPT", "Windows"};
#endif

class PortAdvice : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(PortAdvice, SaysWhatThisPlatformsUserCanDo)
{
    const TroubleCase& c = GetParam();
    const QString advice = portnotice::advice(c.code);
#ifdef Q_OS_WIN
    const char* expected = c.onWindows;
#else
    const char* expected = c.onLinux;
#endif
    EXPECT_TRUE(advice.contains(QString::fromUtf8(expected))) << advice.toStdString();
    for (const char* other : others)
        EXPECT_FALSE(advice.contains(QString::fromUtf8(other))) << other << " in: " << advice.toStdString();
    EXPECT_TRUE(advice.endsWith(u'.')) << advice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, PortAdvice,
    ::testing::Values(TroubleCase{"NoDevice", Error::Code::NoDevice, "/dev/serial/by-id/", "Device Manager"},
                      TroubleCase{"DeviceGone", Error::Code::DeviceGone, "back in", "same USB socket"},
                      TroubleCase{"Busy", Error::Code::Busy, "other program", "other program"},
                      TroubleCase{"NoAccess", Error::Code::NoAccess, "dialout group", "looks after this PC"},
                      TroubleCase{"NotSerial", Error::Code::NotSerial, "VARNEL_COM1", "Device Manager"},
                      TroubleCase{"NoAnswer", Error::Code::NoAnswer, "another port", "Bluetooth"},
                      TroubleCase{"Other", Error::Code::Other, "cable", "Device Manager"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    int number;
    QString device;
    QString description;
    QString onLinux;
    QString onWindows;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortName, IsThePortAsItsUserKnowsIt)
{
    const NameCase& c = GetParam();
#ifdef Q_OS_WIN
    EXPECT_EQ(portnotice::portName(c.number, c.device, c.description), c.onWindows);
#else
    EXPECT_EQ(portnotice::portName(c.number, c.device, c.description), c.onLinux);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortName,
    ::testing::Values(
        NameCase{"AnAdaptersDevice", 1, u"/dev/ttyUSB0"_qs, u"/dev/ttyUSB0"_qs, u"COM1 (/dev/ttyUSB0)"_qs,
                 u"COM1 (/dev/ttyUSB0)"_qs},
        NameCase{"NoDevice", 2, QString(), QString(), u"COM2 (no device)"_qs, u"COM2 (no device)"_qs},
        NameCase{"APortWithoutAFriendlyName", 1, u"COM1"_qs, u"COM1"_qs, u"COM1 (COM1)"_qs, u"COM1"_qs},
        NameCase{"APortWithItsFriendlyName", 3, u"COM3"_qs, u"USB Serial Port (COM3)"_qs,
                 u"COM3 (USB Serial Port (COM3))"_qs, u"USB Serial Port (COM3)"_qs},
        NameCase{"ANamedPortElsewhere", 1, u"COM7"_qs, u"Bluetooth Link (COM7)"_qs,
                 u"COM1 (Bluetooth Link (COM7))"_qs, u"Bluetooth Link (COM7)"_qs}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
