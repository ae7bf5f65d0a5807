// The serial devices of a Linux system, read from a made-up /sys and /dev, the
// watch of the device folders on folders of the test's own, and the real
// system's list read without opening a device.

#include "meter/DeviceWatch.h"
#include "meter/LinuxDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One tty of the made-up system.
struct Tty {
    const char16_t* name;
    bool driver;                      // /sys holds a device link: a driver stands behind it
    std::optional<const char*> type;  // the serial core's port type, where it has one
    bool node;                        // /dev holds its node
    const char16_t* byId;             // its by-id link, or nullptr
    bool listed;
};

const Tty ttys[] = {
    {u"ttyS0", true, "4", true, nullptr, true},   // a 16550A UART
    {u"ttyS1", true, "0", true, nullptr, false},  // a port of the driver with no UART behind it
    {u"ttyS2", true, "0\n", true, nullptr, false},
    {u"ttyS10", true, "4\n", true, nullptr, true},
    {u"ttyUSB0", true, std::nullopt, true, u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", true},
    {u"ttyACM0", true, std::nullopt, true, nullptr, true},    // an adapter without a by-id name yet
    {u"ttyUSB1", true, std::nullopt, false, nullptr, false},  // unplugged: its node has gone
    {u"tty0", false, std::nullopt, true, nullptr, false},     // a console
    {u"ptmx", false, std::nullopt, true, nullptr, false},
};

class MadeUpSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir(QDir(dir.path()).canonicalPath());
        folders = {root.filePath(u"sys/class/tty"_qs), root.filePath(u"dev"_qs),
                   root.filePath(u"dev/serial/by-id"_qs)};
        ASSERT_TRUE(root.mkpath(folders.sysTty) && root.mkpath(folders.byId) &&
                    root.mkpath(u"sys/devices/platform/serial8250"_qs));
        for (const Tty& t : ttys) {
            const QString name = QString::fromUtf16(t.name);
            const QString entry = QDir(folders.sysTty).filePath(name);
            ASSERT_TRUE(root.mkpath(entry));
            if (t.driver) {
                ASSERT_TRUE(
                    QFile::link(root.filePath(u"sys/devices/platform/serial8250"_qs), entry + u"/device"_qs));
            }
            if (t.type) write(entry + u"/type"_qs, *t.type);
            if (t.node) write(QDir(folders.dev).filePath(name), "");
            if (t.byId) {
                ASSERT_TRUE(QFile::link(u"../../"_qs + name,
                                        QDir(folders.byId).filePath(QString::fromUtf16(t.byId))));
            }
        }
    }
    static void write(const QString& path, const char* text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    QDir root;
    DeviceFolders folders;
};

TEST_F(MadeUpSystem, ListsTheTtysWithADeviceBehindThemAndTheirAdaptersNames)
{
    std::vector<SerialDevice> expected;
    for (const Tty& t : ttys) {
        if (!t.listed) continue;
        expected.push_back({QDir(folders.dev).filePath(QString::fromUtf16(t.name)),
                            t.byId ? QString::fromUtf16(t.byId) : QString()});
    }
    std::vector<SerialDevice> got = serialDevicesIn(folders);
    const auto byPath = [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; };
    std::sort(got.begin(), got.end(), byPath);
    std::sort(expected.begin(), expected.end(), byPath);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(nthDevice(1, got), QDir(folders.dev).filePath(u"ttyUSB0"_qs))
        << "the adapter by its by-id name";
}

// Entries that come and go in a watched folder are told, also in a folder that
// appears after the watch began (the by-id folder comes with the first adapter).
TEST(DeviceWatchTest, TellsOfEntriesThatComeAndGoInFoldersThatAppearLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(u"dev"_qs));
    const DeviceFolders folders{{}, root.filePath(u"dev"_qs), root.filePath(u"dev/serial/by-id"_qs)};
    DeviceWatch watch(watchedFolders(folders));
    QSignalSpy changed(&watch, &DeviceWatch::changed);

    const auto expectChange = [&](const char* what, const std::function<bool()>& change) {
        SCOPED_TRACE(what);
        changed.clear();
        ASSERT_TRUE(change());
        EXPECT_TRUE(changed.wait(5000));
    };
    expectChange("a node appears",
                 [&] { return QFile(root.filePath(u"dev/ttyUSB0"_qs)).open(QIODevice::WriteOnly); });
    expectChange("the serial folder appears", [&] { return root.mkdir(u"dev/serial"_qs); });
    expectChange("the by-id folder appears", [&] { return root.mkdir(u"dev/serial/by-id"_qs); });
    expectChange("a by-id name appears", [&] {
        return QFile::link(u"../../ttyUSB0"_qs, root.filePath(u"dev/serial/by-id/usb-x"_qs));
    });
    expectChange("the node goes", [&] { return QFile::remove(root.filePath(u"dev/ttyUSB0"_qs)); });
}

// The real system's list: the guard of every test binary fails this test if
// the list opens one of the machine's own ports to find out.
TEST(SystemDevices, AreListedWithoutOpeningAny)
{
    for (const SerialDevice& d : presentDevices()) {
        EXPECT_TRUE(QFileInfo::exists(d.path)) << d.path.toStdString();
        const QString type = u"/sys/class/tty/"_qs + QFileInfo(d.path).fileName() + u"/type"_qs;
        QFile file(type);
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_NE(file.readAll().trimmed(), "0") << d.path.toStdString();
        }
    }
    EXPECT_EQ(deviceFolders(), QStringList({u"/dev"_qs, u"/dev/serial"_qs, u"/dev/serial/by-id"_qs}));
}

}  // namespace
