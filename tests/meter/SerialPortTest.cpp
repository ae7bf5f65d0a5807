// The serial port on real pseudo-terminals: what arrives, what is kept when the
// buffer is full, who may hold the device, and a cable pulled and plugged back.

#include "meter/Frame.h"
#include "meter/SerialPort.h"
#include "support/ComDevices.h"
#include "support/DeviceLink.h"
#include "support/Pty.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int waitLimitMs = 5000;

// Runs the event loop until done() holds; false when the limit passes first.
template <class Done>
bool waitUntil(Done done)
{
    const QDeadlineTimer deadline(waitLimitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// Waits, without running the event loop, until the line holds n unread bytes.
bool waitQueued(const Pty& pty, int n)
{
    const QDeadlineTimer deadline(waitLimitMs);
    while (pty.queued() < n) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(2);
    }
    return true;
}

// Waits until the line holds n bytes, then runs the event loop until the
// program has taken them off the line into its receive buffer.
bool waitTaken(const Pty& pty, int n)
{
    return waitQueued(pty, n) && waitUntil([&] { return pty.queued() == 0; });
}

// What the port hands over, read as the ticks would, until size characters came.
QString collect(SerialPort& port, qsizetype size)
{
    QString got;
    waitUntil([&] {
        got += QString::fromLatin1(port.readAll());
        return got.size() >= size;
    });
    return got;
}

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
    return bytes;
}

// How often the inner QSerialPort reported the line failing (not the timeouts
// of a read that found nothing waiting).
int lineFailures(const QSignalSpy& errors)
{
    int n = 0;
    for (const auto& args : errors) {
        const auto e = args.at(0).value<QSerialPort::SerialPortError>();
        n += e == QSerialPort::ReadError || e == QSerialPort::ResourceError;
    }
    return n;
}

const QByteArray frame = "<6A8C08FA>";

class SerialPortTest : public ::testing::Test {
protected:
    ComDevices devices;
};

TEST_F(SerialPortTest, OpensAndHandsOverWhatArrivedThenNothing)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_TRUE(port.lastError().reason.isEmpty());
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());

    const QByteArray twoFrames = frame + frame;
    ASSERT_TRUE(pty.write(twoFrames));
    EXPECT_EQ(collect(port, twoFrames.size()), QString::fromLatin1(twoFrames));
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
}

// A line left in terminal mode (canonical input, echo, XON/XOFF, CR to NL) by
// another program must still deliver every byte unchanged and echo nothing.
TEST_F(SerialPortTest, EveryByteArrivesUnchangedAndNothingIsSentBack)
{
    Pty pty(Pty::Line::Terminal);
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();

    const QByteArray bytes = everyByteValue() + "\r\n" + frame;
    ASSERT_TRUE(pty.write(bytes));
    const QString got = collect(port, bytes.size());
    ASSERT_EQ(got.size(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(got.at(i).unicode(), static_cast<unsigned char>(bytes.at(i))) << "at " << i;
    EXPECT_EQ(pty.readSent(), QByteArray());
}

// The tick may come before the event loop has passed the data on.
TEST_F(SerialPortTest, InputTakesWhatTheSystemHoldsWithoutTheEventLoop)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());

    ASSERT_TRUE(pty.write(frame));
    ASSERT_TRUE(waitQueued(pty, frame.size()));
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString::fromLatin1(frame));
    EXPECT_EQ(pty.queued(), 0);
}

// Between two readings more than a buffer's worth came in; the newest frame
// must survive, so the oldest characters go.
TEST_F(SerialPortTest, FullBufferKeepsTheNewestCharacters)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());

    QByteArray sent;
    for (int i = 0; sent.size() < 3 * SerialPort::receiveBufferSize; ++i)
        sent += "<" + QByteArray::number(0x10000 + i, 16).right(4).toUpper() + "08FA>";
    // Part through the event loop, the rest still held by the system when read.
    const qsizetype half = sent.size() / 2;
    ASSERT_TRUE(pty.write(sent.first(half)));
    ASSERT_TRUE(waitTaken(pty, static_cast<int>(half)));
    ASSERT_TRUE(pty.write(sent.sliced(half)));
    ASSERT_TRUE(waitQueued(pty, static_cast<int>(sent.size() - half)));

    const QString got = QString::fromLatin1(port.readAll());
    EXPECT_EQ(got.size(), SerialPort::receiveBufferSize);
    EXPECT_EQ(got, QString::fromLatin1(sent.right(SerialPort::receiveBufferSize)));
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
}

TEST_F(SerialPortTest, ClosedPortHandsOverNothing)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());

    ASSERT_TRUE(port.open());
    ASSERT_TRUE(pty.write(frame));
    ASSERT_TRUE(waitTaken(pty, frame.size()));
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
}

TEST_F(SerialPortTest, PortNumberChangesOnlyWhileClosed)
{
    Pty first;
    Pty third;
    devices.set(1, first.slavePath());
    devices.set(3, third.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());
    port.setPortNumber(3);
    EXPECT_EQ(port.portNumber(), 1);

    port.close();
    port.setPortNumber(3);
    EXPECT_EQ(port.portNumber(), 3);
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(first.write("<0000"));
    ASSERT_TRUE(third.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
}

TEST_F(SerialPortTest, OpeningAnOpenPortOpensItAgain)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();
    EXPECT_TRUE(port.isOpen());
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
}

// Paths where no serial device can be opened.
enum class Missing { NoSuchPath, DanglingLink, EmptyVariable, PlainFile, Folder };

class OpenFailure : public SerialPortTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(OpenFailure, FailsWithAReasonAndStaysClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DeviceLink link;
    QString path;
    switch (GetParam()) {
        case Missing::NoSuchPath:
            path = u"/nonexistent/ttyX"_qs;
            break;
        case Missing::DanglingLink:
            ASSERT_TRUE(link.pointAt(dir.filePath(u"gone"_qs)));
            path = link.path();
            break;
        case Missing::EmptyVariable:  // set, but to no device: not the list's first device
            break;
        case Missing::PlainFile: {
            path = dir.filePath(u"notatty"_qs);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Missing::Folder:
            path = dir.path();
            break;
    }
    devices.set(1, path);
    SerialPort port;
    int listed = 0;
    port.setDeviceList([&listed] {
        ++listed;
        return std::vector<SerialDevice>{
            {u"/dev/pts/77"_qs, u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs}};
    });
    QSignalSpy opens(port.findChild<QSerialPort*>(), &QSerialPort::errorOccurred);
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.device(), path);
    EXPECT_FALSE(port.lastError().reason.isEmpty());  // and why
    if (GetParam() == Missing::EmptyVariable) {
        EXPECT_TRUE(port.lastError().reason.contains(u"VARNEL_COM1"_qs))
            << port.lastError().reason.toStdString();
    }
    EXPECT_TRUE(port.retrying());
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
    for (int tick = 0; tick < 5; ++tick) port.retry();
    EXPECT_EQ(listed, 0) << "a port its variable names never reads the list";
    // An open makes and removes a lock file, a disk write for every try: a
    // name that leads nowhere is only looked for.
    const bool there = GetParam() == Missing::PlainFile || GetParam() == Missing::Folder;
    EXPECT_EQ(opens.count() > 0, there) << opens.count() << " opens tried";
}

std::string missingName(const ::testing::TestParamInfo<Missing>& info)
{
    constexpr std::array names{"NoSuchPath", "DanglingLink", "EmptyVariable", "PlainFile", "Folder"};
    return names.at(static_cast<std::size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenFailure,
                         ::testing::Values(Missing::NoSuchPath, Missing::DanglingLink, Missing::EmptyVariable,
                                           Missing::PlainFile, Missing::Folder),
                         missingName);

// Another program holds the device, under the same name or another one (a
// link, as /dev/serial/by-id gives).
class HeldDevice : public SerialPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldDevice, FailsToOpenAndLeavesTheHolderReading)
{
    const bool throughLink = GetParam();
    Pty pty;
    DeviceLink link;
    ASSERT_TRUE(link.pointAt(pty.slavePath()));
    devices.set(1, pty.slavePath());
    devices.set(2, throughLink ? link.path() : pty.slavePath());
    SerialPort holder;
    ASSERT_TRUE(holder.open());

    SerialPort other;
    other.setPortNumber(2);
    EXPECT_FALSE(other.open());
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.lastError().reason.isEmpty());

    EXPECT_TRUE(holder.isOpen());
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(holder, frame.size()), QString::fromLatin1(frame));
}

INSTANTIATE_TEST_SUITE_P(Names, HeldDevice, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ThroughALink" : "SamePath"; });

// Closing the port or ending the program frees the device for the next user.
class Release : public SerialPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Release, AnotherPortOpensTheDeviceAfterwards)
{
    const bool destroy = GetParam();
    Pty pty;
    devices.set(1, pty.slavePath());
    auto first = std::make_unique<SerialPort>();
    ASSERT_TRUE(first->open());
    if (destroy)
        first.reset();
    else
        first->close();

    SerialPort next;
    ASSERT_TRUE(next.open()) << next.lastError().reason.toStdString();
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(next, frame.size()), QString::fromLatin1(frame));
}

INSTANTIATE_TEST_SUITE_P(Ways, Release, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Destroyed" : "Closed"; });

// COM1 is a device name (a link here) that vanishes while open and comes back.
class PulledCable : public SerialPortTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.pointAt(before.slavePath()));
        devices.set(1, link.path());
        ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();
        ASSERT_TRUE(before.write(frame));
        ASSERT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
    }

    // The device goes away; its name leads nowhere until plugBack().
    void pull()
    {
        // Half a frame came in before the cable went: no reading may come of it.
        ASSERT_TRUE(before.write("<6A8C"));
        ASSERT_TRUE(waitTaken(before, 5));
        before.closeMaster();
        link.remove();
        ASSERT_TRUE(waitUntil([&] { return lost.count() > 0; }));
    }

    void plugBack() { ASSERT_TRUE(link.pointAt(after.slavePath())); }

    Pty before;
    Pty after;
    DeviceLink link;
    SerialPort port;
    QSignalSpy lost{&port, &SerialPort::deviceLost};
    QSignalSpy revived{&port, &SerialPort::deviceRevived};
    QSignalSpy errors{port.findChild<QSerialPort*>(), &QSerialPort::errorOccurred};
};

TEST_F(PulledCable, PortClosesOnceWithoutSpinning)
{
    ASSERT_TRUE(errors.isValid());
    pull();
    QTest::qWait(300);  // a spinning port reports hundreds of thousands of failures in this time
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(lineFailures(errors), 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
    EXPECT_FALSE(port.lastError().reason.isEmpty());
}

// The tick's own read is the first to meet the vanished device.
TEST_F(PulledCable, ReadingFindsTheDeviceGone)
{
    before.closeMaster();
    link.remove();
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(port.isOpen());
    QTest::qWait(100);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(lineFailures(errors), 1);
}

TEST_F(PulledCable, TicksRetryUntilTheDeviceIsBackAndReadingsResume)
{
    pull();
    for (int tick = 0; tick < 3; ++tick) port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(revived.count(), 0);

    plugBack();
    port.retry();
    EXPECT_EQ(revived.count(), 1);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 1);
    ASSERT_TRUE(after.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));

    port.retry();  // nothing lost any more
    EXPECT_EQ(revived.count(), 1);
    EXPECT_EQ(lost.count(), 1);
}

// The operator moved on while the device was away: it is not taken back.
enum class OperatorChoice { ClosePort, PickAnotherPort };

class LostThenChosen : public PulledCable, public ::testing::WithParamInterface<OperatorChoice> {};

TEST_P(LostThenChosen, LostDeviceIsNoLongerRetried)
{
    pull();
    if (GetParam() == OperatorChoice::ClosePort)
        port.close();
    else
        port.setPortNumber(2);
    plugBack();
    port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(revived.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, LostThenChosen,
                         ::testing::Values(OperatorChoice::ClosePort, OperatorChoice::PickAnotherPort),
                         [](const auto& info) {
                             return info.param == OperatorChoice::ClosePort ? "ClosePort" : "PickAnotherPort";
                         });

// Nothing behind COM1 at start: each tick tries again, and a meter plugged in
// later (its name appears) is opened with no action.
TEST_F(SerialPortTest, PortThatFailedToOpenIsRetriedUntilItOpens)
{
    Pty pty;
    DeviceLink link;
    devices.set(1, link.path());
    SerialPort port;
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    QSignalSpy changed(&port, &SerialPort::troubleChanged);
    ASSERT_FALSE(port.open());
    for (int tick = 0; tick < 3; ++tick) port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(revived.count(), 0);
    EXPECT_EQ(changed.count(), 0) << "the same trouble each time";

    ASSERT_TRUE(link.pointAt(pty.slavePath()));
    port.retry();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(revived.count(), 1);
    EXPECT_FALSE(port.retrying());
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
    port.retry();
    EXPECT_EQ(revived.count(), 1);
}

// Another program holds the device (with the lock serial programs take) when
// the port is opened, and lets it go later.
TEST_F(SerialPortTest, HeldDeviceIsRetriedUntilReleased)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    const QByteArray name = QFile::encodeName(pty.slavePath());
    const int holder = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    SerialPort port;
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(port.lastError().reason.contains(u"another program"_qs))
        << port.lastError().reason.toStdString();
    port.retry();
    EXPECT_FALSE(port.isOpen());

    ::close(holder);
    port.retry();
    EXPECT_TRUE(port.isOpen()) << port.lastError().reason.toStdString();
    EXPECT_EQ(revived.count(), 1);
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
}

// The reason a retry fails changes (the meter's device appears but another
// program holds it): the port says so once.
TEST_F(SerialPortTest, AChangedTroubleIsToldOnce)
{
    Pty pty;
    DeviceLink link;
    devices.set(1, link.path());
    SerialPort port;
    QSignalSpy changed(&port, &SerialPort::troubleChanged);
    ASSERT_FALSE(port.open());
    EXPECT_EQ(port.lastError().code, Error::Code::NoDevice);

    SerialPort holder;
    holder.setPortNumber(2);
    devices.set(2, pty.slavePath());
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(link.pointAt(pty.slavePath()));
    port.retry();
    port.retry();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(port.lastError().code, Error::Code::Busy);
    EXPECT_FALSE(port.isOpen());
}

// Choosing to close the port ends the retrying.
TEST_F(SerialPortTest, ClosingEndsTheRetrying)
{
    Pty pty;
    DeviceLink link;
    devices.set(1, link.path());
    SerialPort port;
    ASSERT_FALSE(port.open());
    port.close();
    EXPECT_FALSE(port.retrying());
    ASSERT_TRUE(link.pointAt(pty.slavePath()));
    port.retry();
    EXPECT_FALSE(port.isOpen());
}

// However much noise follows it within one interval, the newest well-formed
// frame is in what the port hands over: arriving through the event loop, held
// by the system when the tick reads, or split across the two.
enum class Arrival { EventLoop, HeldBySystem, Split };

class NoiseAfterAFrame : public SerialPortTest, public ::testing::WithParamInterface<Arrival> {};

TEST_P(NoiseAfterAFrame, NeverPushesTheFrameOut)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());

    QByteArray noise;
    for (int i = 0; noise.size() < 2 * 1024; ++i) noise += "GARBLED-NOISE#<12"[i % 17];
    const QByteArray older = "<47F940FA>";
    QByteArray sent = older + "junk" + frame + noise;
    switch (GetParam()) {
        case Arrival::EventLoop:
            for (qsizetype at = 0; at < sent.size(); at += 100) {
                ASSERT_TRUE(pty.write(sent.sliced(at, std::min<qsizetype>(100, sent.size() - at))));
                ASSERT_TRUE(waitTaken(pty, 1));
            }
            break;
        case Arrival::HeldBySystem:
            ASSERT_TRUE(pty.write(sent));
            ASSERT_TRUE(waitQueued(pty, static_cast<int>(sent.size())));
            break;
        case Arrival::Split:  // the frame's first half through the event loop, the rest held
            ASSERT_TRUE(pty.write(sent.first(older.size() + 4 + 5)));
            ASSERT_TRUE(waitTaken(pty, static_cast<int>(older.size() + 4 + 5)));
            ASSERT_TRUE(pty.write(sent.sliced(older.size() + 4 + 5)));
            ASSERT_TRUE(waitQueued(pty, static_cast<int>(sent.size() - older.size() - 9)));
            break;
    }
    EXPECT_EQ(port.takeFrame(), u"6A8C08FA"_qs);
    EXPECT_EQ(port.takeFrame(), std::nullopt) << "the frame is handed over once";
    EXPECT_EQ(port.readAll(), QByteArray()) << "and what came with it";
}

std::string arrivalName(const ::testing::TestParamInfo<Arrival>& info)
{
    constexpr std::array names{"EventLoop", "HeldBySystem", "Split"};
    return names.at(static_cast<std::size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Ways, NoiseAfterAFrame,
                         ::testing::Values(Arrival::EventLoop, Arrival::HeldBySystem, Arrival::Split),
                         arrivalName);

// A frame whose start came just before one reading and whose end came after
// it belongs to the next reading.
TEST_F(SerialPortTest, AFrameSplitByAReadingCountsForTheNext)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(pty.write("<6A8C0"));
    EXPECT_EQ(collect(port, 6), u"<6A8C0"_qs);
    ASSERT_TRUE(pty.write("8FA>"));
    ASSERT_TRUE(waitUntil([&] { return port.framesReceived() == 1; }));
    EXPECT_EQ(port.takeFrame(), u"6A8C08FA"_qs);
}

const QString ftdi = u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs;

// No variable names COM1: it is the first device of the system's list. The
// list is read at the open, again once the system reports a change, and
// without a report at the latest every ten ticks; not on every tick.
class AdapterAfterStart : public SerialPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdapterAfterStart, IsOpenedOnceTheListIsReadAgain)
{
    const bool reported = GetParam();
    Pty pty;
    devices.unset(1);
    std::vector<SerialDevice> present;
    int reads = 0;
    SerialPort port;
    port.setDeviceList([&] {
        ++reads;
        return present;
    });
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.device(), QString());
    EXPECT_FALSE(port.lastError().reason.isEmpty());
    for (int tick = 0; tick < 3; ++tick) port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(reads, 1);

    present.push_back({pty.slavePath(), ftdi});
    if (reported) port.devicesChanged();
    int ticks = 0;
    for (; !port.isOpen() && ticks < 3 * DeviceCatalog::refreshTicks; ++ticks) port.retry();
    ASSERT_TRUE(port.isOpen()) << port.lastError().reason.toStdString();
    EXPECT_EQ(ticks, reported ? 1 : DeviceCatalog::refreshTicks - 3);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(port.device(), pty.slavePath());
    EXPECT_EQ(revived.count(), 1);
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
    for (int tick = 0; tick < 3 * DeviceCatalog::refreshTicks; ++tick) port.retry();
    EXPECT_EQ(reads, 2) << "a port that reads leaves the list alone";
}

INSTANTIATE_TEST_SUITE_P(News, AdapterAfterStart, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Reported" : "Unreported"; });

// COM1 is the list's first device, the machine's own port (a silent line
// here); an adapter plugged in later comes first. A port that has sent no
// frame moves to the adapter and lets its device go; one that has sent frames
// keeps its device.
class LateAdapter : public SerialPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LateAdapter, TakesThePlaceOfASilentPortOnly)
{
    const bool heard = GetParam();
    Pty machine;
    Pty adapter;
    devices.unset(1);
    std::vector<SerialDevice> present{{machine.slavePath(), {}}};
    SerialPort port;
    port.setDeviceList([&present] { return present; });
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();
    ASSERT_EQ(port.device(), machine.slavePath());
    if (heard) {
        ASSERT_TRUE(machine.write(frame));
        ASSERT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
    }
    for (int tick = 0; tick < 3; ++tick) port.retry();

    present.push_back({adapter.slavePath(), ftdi});
    port.devicesChanged();
    port.retry();
    ASSERT_TRUE(port.isOpen());
    Pty& reading = heard ? machine : adapter;
    EXPECT_EQ(port.device(), reading.slavePath());
    EXPECT_EQ(revived.count(), heard ? 0 : 1);
    ASSERT_TRUE(reading.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));

    // The device left behind is free for another program.
    Pty& other = heard ? adapter : machine;
    devices.set(2, other.slavePath());
    SerialPort next;
    next.setPortNumber(2);
    EXPECT_TRUE(next.open()) << next.lastError().reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Before, LateAdapter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FramesCame" : "Silent"; });

}  // namespace
