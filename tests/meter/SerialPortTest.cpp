// The serial port on real pseudo-terminals: what arrives, what is kept when the
// buffer is full, who may hold the device, and a cable pulled and plugged back.

#include "meter/Frame.h"
#include "meter/SerialPort.h"
#include "support/CasePrinter.h"
#include "support/ComDevices.h"
#include "support/DeviceLink.h"
#include "support/ErrorPrinter.h"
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
using caseprint::PrintTo;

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
    ASSERT_EQ(port.open(), std::nullopt);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.trouble(), std::nullopt);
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
    ASSERT_EQ(port.open(), std::nullopt);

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
    ASSERT_EQ(port.open(), std::nullopt);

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
    ASSERT_EQ(port.open(), std::nullopt);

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

    ASSERT_EQ(port.open(), std::nullopt);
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
    ASSERT_EQ(port.open(), std::nullopt);
    port.setPortNumber(3);
    EXPECT_EQ(port.portNumber(), 1);

    port.close();
    port.setPortNumber(3);
    EXPECT_EQ(port.portNumber(), 3);
    ASSERT_EQ(port.open(), std::nullopt);
    ASSERT_TRUE(first.write("<0000"));
    ASSERT_TRUE(third.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
}

TEST_F(SerialPortTest, OpeningAnOpenPortOpensItAgain)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);
    ASSERT_EQ(port.open(), std::nullopt);
    EXPECT_TRUE(port.isOpen());
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
}

// What keeps COM1 from being read: a name that leads to no serial device,
// a device another program holds, or one that vanished while open.
enum class Trouble {
    NoSuchPath,
    DanglingLink,
    EmptyVariable,  // VARNEL_COM1 set, but to no device
    PlainFile,
    Folder,
    HeldByAPort,       // another port holds the device under the same name
    HeldThroughALink,  // ... under another name, as /dev/serial/by-id gives
    HeldWithALock,     // another program holds it with the lock serial programs take
    Vanished,          // a cable pulled while open: the line and its name go
};

struct TroubleCase {
    Trouble trouble;
    const char* name;
    Error::Code code;        // what trouble() is
    const char16_t* reason;  // part of what it says
    // Each try opens the device. An open makes and removes a lock file, a
    // disk write for every try: a name that leads nowhere is only looked for.
    bool opensTried;
    bool ends;  // the test can end it, see TroubledPort::end()
};

void PrintTo(const TroubleCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string troubleName(const ::testing::TestParamInfo<TroubleCase>& info)
{
    return info.param.name;
}

const QString ftdi = u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs;

// COM1 with one of the troubles; a device list that counts its reads.
class TroubledPort : public SerialPortTest {
protected:
    ~TroubledPort() override
    {
        if (lock >= 0) ::close(lock);
    }

    // COM1 leads to a link to a line, and the port has read a frame from it.
    void openOnLink()
    {
        ASSERT_TRUE(link.pointAt(first.slavePath()));
        path = link.path();
        devices.set(1, path);
        ASSERT_EQ(port.open(), std::nullopt);
        ASSERT_TRUE(first.write(frame));
        ASSERT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));
    }

    // The device goes away while open; its name leads nowhere until end().
    void pull()
    {
        // Half a frame came in before the cable went: no reading may come of it.
        ASSERT_TRUE(first.write("<6A8C"));
        ASSERT_TRUE(waitTaken(first, 5));
        first.closeMaster();
        link.remove();
        ASSERT_TRUE(waitUntil([&] { return lost.count() > 0; }));
    }

    // Gives COM1 the trouble: the port has tried to open it, or lost it.
    void begin(Trouble t)
    {
        ASSERT_TRUE(dir.isValid());
        port.setDeviceList([this] {
            ++listed;
            return std::vector<SerialDevice>{{u"/dev/pts/77"_qs, ftdi}};
        });
        switch (t) {
            case Trouble::NoSuchPath:
                path = u"/nonexistent/ttyX"_qs;
                break;
            case Trouble::DanglingLink:
                ASSERT_TRUE(link.pointAt(dir.filePath(u"gone"_qs)));
                path = link.path();
                break;
            case Trouble::EmptyVariable:  // not the list's first device either
                break;
            case Trouble::PlainFile: {
                path = dir.filePath(u"notatty"_qs);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                break;
            }
            case Trouble::Folder:
                path = dir.path();
                break;
            case Trouble::HeldByAPort:
            case Trouble::HeldThroughALink:
                devices.set(2, first.slavePath());
                holder = std::make_unique<SerialPort>();
                holder->setPortNumber(2);
                ASSERT_EQ(holder->open(), std::nullopt);
                if (t == Trouble::HeldByAPort) {
                    path = first.slavePath();
                } else {
                    ASSERT_TRUE(link.pointAt(first.slavePath()));
                    path = link.path();
                }
                break;
            case Trouble::HeldWithALock:
                path = first.slavePath();
                lock = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                ASSERT_GE(lock, 0);
                ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
                break;
            case Trouble::Vanished:
                ASSERT_NO_FATAL_FAILURE(openOnLink());
                pull();
                return;
        }
        devices.set(1, path);
        ASSERT_NE(port.open(), std::nullopt);
    }

    // Ends a trouble that can end: the name appears, the holder lets go, the
    // cable goes back in.
    void end(Trouble t)
    {
        switch (t) {
            case Trouble::DanglingLink:
                ASSERT_TRUE(link.pointAt(first.slavePath()));
                break;
            case Trouble::HeldByAPort:
            case Trouble::HeldThroughALink:
                holder->close();
                break;
            case Trouble::HeldWithALock:
                ::close(lock);
                lock = -1;
                break;
            case Trouble::Vanished:
                ASSERT_TRUE(link.pointAt(after.slavePath()));
                break;
            default:
                FAIL() << "this trouble does not end";
        }
    }

    // The line the meter sends on once the trouble is over.
    Pty& meter(Trouble t) { return t == Trouble::Vanished ? after : first; }

    QTemporaryDir dir;
    Pty first;
    Pty after;  // where a pulled cable's name leads when it is back
    DeviceLink link;
    QString path;                        // COM1's device
    std::unique_ptr<SerialPort> holder;  // another port holding the device
    int lock = -1;                       // another program's lock on it
    int listed = 0;                      // reads of the device list
    SerialPort port;
    QSignalSpy lost{&port, &SerialPort::deviceLost};
    QSignalSpy revived{&port, &SerialPort::deviceRevived};
    QSignalSpy changed{&port, &SerialPort::troubleChanged};
    QSignalSpy errors{port.findChild<QSerialPort*>(), &QSerialPort::errorOccurred};
};

// No reading comes, the port says why, and each retry tries again, the same
// trouble told once; a holder is not disturbed.
class PortTrouble : public TroubledPort, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(PortTrouble, IsToldAndTriedAgainOnEveryRetry)
{
    const TroubleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(c.trouble));
    QSignalSpy opens(port.findChild<QSerialPort*>(), &QSerialPort::errorOccurred);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.retrying());
    EXPECT_EQ(port.device(), path);
    ASSERT_NE(port.trouble(), std::nullopt);
    EXPECT_EQ(port.trouble()->code, c.code);
    EXPECT_TRUE(port.trouble()->reason.contains(QString::fromUtf16(c.reason)))
        << port.trouble()->reason.toStdString();
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
    EXPECT_EQ(port.takeFrame(), std::nullopt);

    for (int tick = 0; tick < 5; ++tick) port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.retrying());
    EXPECT_EQ(revived.count(), 0);
    EXPECT_EQ(changed.count(), 0) << "the same trouble each time";
    EXPECT_EQ(listed, 0) << "a port its variable names never reads the list";
    EXPECT_EQ(opens.count() > 0, c.opensTried) << opens.count() << " opens tried";
    if (holder) {
        EXPECT_TRUE(holder->isOpen());
        ASSERT_TRUE(first.write(frame));
        EXPECT_EQ(collect(*holder, frame.size()), QString::fromLatin1(frame));
    }
}

// The reasons in the words of the system or of Qt where they have them (C locale).
const TroubleCase troubles[] = {
    {Trouble::NoSuchPath, "NoSuchPath", Error::Code::NoDevice, u"No such file or directory", false, false},
    {Trouble::DanglingLink, "DanglingLink", Error::Code::NoDevice, u"No such file or directory", false, true},
    {Trouble::EmptyVariable, "EmptyVariable", Error::Code::NoDevice, u"VARNEL_COM1 is set but empty", false,
     false},
    {Trouble::PlainFile, "PlainFile", Error::Code::NotSerial, u"Inappropriate ioctl for device", true, false},
    {Trouble::Folder, "Folder", Error::Code::NotSerial, u"Inappropriate ioctl for device", true, false},
    {Trouble::HeldByAPort, "HeldByAPort", Error::Code::Busy, u"in use by another program", true, true},
    {Trouble::HeldThroughALink, "HeldThroughALink", Error::Code::Busy, u"in use by another program", true,
     true},
    {Trouble::HeldWithALock, "HeldWithALock", Error::Code::Busy, u"in use by another program", true, true},
    {Trouble::Vanished, "Vanished", Error::Code::DeviceGone, u"went away", false, true},
};

INSTANTIATE_TEST_SUITE_P(Troubles, PortTrouble, ::testing::ValuesIn(troubles), troubleName);

// A trouble that ends (the meter plugged in, the other program closed, the
// cable back): the next retry opens the port and readings resume, with no
// action from the operator.
class EndingTrouble : public TroubledPort, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(EndingTrouble, ReadingsResumeOnTheNextRetry)
{
    const Trouble t = GetParam().trouble;
    ASSERT_NO_FATAL_FAILURE(begin(t));
    for (int tick = 0; tick < 3; ++tick) port.retry();
    ASSERT_FALSE(port.isOpen());

    ASSERT_NO_FATAL_FAILURE(end(t));
    port.retry();
    EXPECT_TRUE(port.isOpen()) << testing::PrintToString(port.trouble());
    EXPECT_FALSE(port.retrying());
    EXPECT_EQ(port.trouble(), std::nullopt);
    EXPECT_EQ(revived.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.device(), path);
    ASSERT_TRUE(meter(t).write(frame));
    EXPECT_EQ(collect(port, frame.size()), QString::fromLatin1(frame));

    port.retry();  // nothing to try any more
    EXPECT_EQ(revived.count(), 1);
    EXPECT_EQ(lost.count(), t == Trouble::Vanished ? 1 : 0);
}

std::vector<TroubleCase> endingTroubles()
{
    std::vector<TroubleCase> ending;
    for (const TroubleCase& c : troubles)
        if (c.ends) ending.push_back(c);
    return ending;
}

INSTANTIATE_TEST_SUITE_P(Troubles, EndingTrouble, ::testing::ValuesIn(endingTroubles()), troubleName);

// The operator moved on while the port waited (closed it, or chose another
// port): the trouble's device is not taken back when it ends.
enum class OperatorChoice { ClosePort, PickAnotherPort };

struct MoveOn {
    Trouble trouble;
    OperatorChoice choice;
    const char* name;
};

class OperatorMovesOn : public TroubledPort, public ::testing::WithParamInterface<MoveOn> {};

TEST_P(OperatorMovesOn, TheDeviceIsNoLongerTried)
{
    const MoveOn& m = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(m.trouble));
    if (m.choice == OperatorChoice::ClosePort)
        port.close();
    else
        port.setPortNumber(2);
    EXPECT_FALSE(port.retrying());
    ASSERT_NO_FATAL_FAILURE(end(m.trouble));
    port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(revived.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, OperatorMovesOn,
    ::testing::Values(MoveOn{Trouble::DanglingLink, OperatorChoice::ClosePort, "MissingAtOpenThenClosed"},
                      MoveOn{Trouble::DanglingLink, OperatorChoice::PickAnotherPort,
                             "MissingAtOpenThenAnotherPort"},
                      MoveOn{Trouble::Vanished, OperatorChoice::ClosePort, "VanishedThenClosed"},
                      MoveOn{Trouble::Vanished, OperatorChoice::PickAnotherPort, "VanishedThenAnotherPort"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pulled cable seen by the line, and by the tick's own read.
using PulledCable = TroubledPort;

TEST_F(PulledCable, PortClosesOnceWithoutSpinning)
{
    ASSERT_TRUE(errors.isValid());
    ASSERT_NO_FATAL_FAILURE(begin(Trouble::Vanished));
    QTest::qWait(300);  // a spinning port reports hundreds of thousands of failures in this time
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(lineFailures(errors), 1);
    EXPECT_FALSE(port.isOpen());
}

// The tick's own read is the first to meet the vanished device.
TEST_F(PulledCable, ReadingFindsTheDeviceGone)
{
    ASSERT_NO_FATAL_FAILURE(openOnLink());
    first.closeMaster();
    link.remove();
    EXPECT_EQ(QString::fromLatin1(port.readAll()), QString());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(port.isOpen());
    QTest::qWait(100);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(lineFailures(errors), 1);
}

// Closing the port or ending the program frees the device for the next user.
class Release : public SerialPortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Release, AnotherPortOpensTheDeviceAfterwards)
{
    const bool destroy = GetParam();
    Pty pty;
    devices.set(1, pty.slavePath());
    auto first = std::make_unique<SerialPort>();
    ASSERT_EQ(first->open(), std::nullopt);
    if (destroy)
        first.reset();
    else
        first->close();

    SerialPort next;
    ASSERT_EQ(next.open(), std::nullopt);
    ASSERT_TRUE(pty.write(frame));
    EXPECT_EQ(collect(next, frame.size()), QString::fromLatin1(frame));
}

INSTANTIATE_TEST_SUITE_P(Ways, Release, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Destroyed" : "Closed"; });

// The reason a retry fails changes (the meter's device appears but another
// program holds it): the port says so once.
TEST_F(SerialPortTest, AChangedTroubleIsToldOnce)
{
    Pty pty;
    DeviceLink link;
    devices.set(1, link.path());
    SerialPort port;
    QSignalSpy changed(&port, &SerialPort::troubleChanged);
    EXPECT_EQ(port.open().value_or(Error{}).code, Error::Code::NoDevice);

    SerialPort holder;
    holder.setPortNumber(2);
    devices.set(2, pty.slavePath());
    ASSERT_EQ(holder.open(), std::nullopt);
    ASSERT_TRUE(link.pointAt(pty.slavePath()));
    port.retry();
    port.retry();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(port.trouble().value_or(Error{}).code, Error::Code::Busy);
    EXPECT_FALSE(port.isOpen());
}

// However much noise follows it within one interval, the newest well-formed
// frame is in what the port hands over: arriving through the event loop, held
// by the system when the tick reads, or split across the two.
enum class Arrival { EventLoop, HeldBySystem, Split };
void PrintTo(Arrival a, std::ostream* os)
{
    *os << (a == Arrival::EventLoop ? "EventLoop" : a == Arrival::HeldBySystem ? "HeldBySystem" : "Split");
}

class NoiseAfterAFrame : public SerialPortTest, public ::testing::WithParamInterface<Arrival> {};

TEST_P(NoiseAfterAFrame, NeverPushesTheFrameOut)
{
    Pty pty;
    devices.set(1, pty.slavePath());
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);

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
    ASSERT_EQ(port.open(), std::nullopt);
    ASSERT_TRUE(pty.write("<6A8C0"));
    EXPECT_EQ(collect(port, 6), u"<6A8C0"_qs);
    ASSERT_TRUE(pty.write("8FA>"));
    ASSERT_TRUE(waitUntil([&] { return port.framesReceived() == 1; }));
    EXPECT_EQ(port.takeFrame(), u"6A8C08FA"_qs);
}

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
    const std::optional<Error> refused = port.open();
    ASSERT_NE(refused, std::nullopt);
    EXPECT_EQ(port.device(), QString());
    EXPECT_FALSE(refused->reason.isEmpty());
    for (int tick = 0; tick < 3; ++tick) port.retry();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(reads, 1);

    present.push_back({pty.slavePath(), ftdi});
    if (reported) port.devicesChanged();
    int ticks = 0;
    for (; !port.isOpen() && ticks < 3 * DeviceCatalog::refreshTicks; ++ticks) port.retry();
    ASSERT_TRUE(port.isOpen()) << testing::PrintToString(port.trouble());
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
    ASSERT_EQ(port.open(), std::nullopt);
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
    EXPECT_EQ(next.open(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Before, LateAdapter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FramesCame" : "Silent"; });

}  // namespace
