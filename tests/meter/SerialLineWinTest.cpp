// The port on Windows through a stand-in for the system's communications
// calls (FakeComm): each way a driver tells that its device went away gives
// one loss and a closed handle; a pulled adapter whose port stays open and
// silent is found by its name's absence; line errors are counted; a slow open
// keeps nobody waiting; the driver is asked for the queues the line relies on.

#include "FakeComm.h"
#include "meter/PortNotice.h"
#include "meter/SerialPort.h"
#include "support/ErrorPrinter.h"

#include <QSignalSpy>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QByteArray frame = "<6A8C08FA>";

class FakePort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qEnvironmentVariable("VARNEL_COM1"), u"COM1"_qs); }

    // Open on COM1, a frame read: the device's handle.
    HANDLE openAndRead(SerialPort& port)
    {
        if (port.open().has_value()) return nullptr;
        comm.queue(frame);
        if (port.takeFrame() != u"6A8C08FA"_qs) return nullptr;
        return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x1000 + comm.opens()));
    }

    FakeComm comm;  // outlives the port, which closes its handle through it
};

struct LossCase {
    const char* name;
    DWORD clearError;  // ClearCommError fails with it
    DWORD readError;   // ReadFile fails with it, once something is queued
    DWORD lookUp;      // the name table's answer: a read that finds nothing, and no name
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceLoss : public FakePort, public ::testing::WithParamInterface<LossCase> {};

TEST_P(DeviceLoss, IsOneLossAndAClosedHandle)
{
    const LossCase& c = GetParam();
    SerialPort port;
    QSignalSpy lost(&port, &SerialPort::deviceLost);
    const HANDLE handle = openAndRead(port);
    ASSERT_NE(handle, nullptr);
    comm.failClearErrors(c.clearError);
    comm.failReads(c.readError);
    comm.setLookUp(c.lookUp);
    if (c.readError) comm.queue(frame);
    // Whatever looks at the line from now on, as the tick and the silence watch do.
    for (int i = 0; i < 3; ++i) {
        port.readAll();
        port.framesReceived();
        port.takeFrame();
        port.stillThere();
    }
    EXPECT_EQ(lost.size(), 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.retrying());
    EXPECT_EQ(port.trouble().value_or(Error{}).code, Error::Code::DeviceGone);
    const std::vector<HANDLE> closed = comm.closed();
    EXPECT_EQ(std::count(closed.begin(), closed.end(), handle), 1);
    EXPECT_EQ(closed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DeviceLoss,
                         ::testing::Values(LossCase{"AccessDenied", ERROR_ACCESS_DENIED, 0, 0},
                                           LossCase{"BadCommand", ERROR_BAD_COMMAND, 0, 0},
                                           LossCase{"DeviceRemoved", ERROR_DEVICE_REMOVED, 0, 0},
                                           LossCase{"OperationAborted", ERROR_OPERATION_ABORTED, 0, 0},
                                           LossCase{"GenFailure", ERROR_GEN_FAILURE, 0, 0},
                                           LossCase{"ReadFailsWithGenFailure", 0, ERROR_GEN_FAILURE, 0},
                                           LossCase{"ReadsSucceedWithNothingAndTheNameIsGone", 0, 0,
                                                    ERROR_FILE_NOT_FOUND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakePort, AQuietPortWhoseNameIsThereStaysOpenLongNamesIncluded)
{
    for (const DWORD answer : {DWORD{0}, DWORD{ERROR_INSUFFICIENT_BUFFER}}) {
        SerialPort port;
        QSignalSpy lost(&port, &SerialPort::deviceLost);
        ASSERT_NE(openAndRead(port), nullptr);
        comm.setLookUp(answer);
        EXPECT_TRUE(port.stillThere()) << answer;
        EXPECT_TRUE(port.isOpen()) << answer;
        EXPECT_TRUE(lost.isEmpty()) << answer;
    }
}

TEST_F(FakePort, AGoneDeviceComesBackUnderItsName)
{
    SerialPort port;
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    ASSERT_NE(openAndRead(port), nullptr);
    comm.setLookUp(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(port.stillThere());
    port.retry();
    EXPECT_TRUE(revived.isEmpty());
    // Plugged in again: the name is back, and so is the line.
    comm.setLookUp(0);
    port.retry();
    EXPECT_EQ(revived.size(), 1);
    EXPECT_TRUE(port.isOpen());
    comm.queue(frame);
    EXPECT_EQ(port.takeFrame(), u"6A8C08FA"_qs);
}

TEST_F(FakePort, LineErrorsAreCountedAndToldAsAWrongSpeedOrWiring)
{
    SerialPort port;
    ASSERT_NE(openAndRead(port), nullptr);
    EXPECT_EQ(port.lineErrors(), 0u);
    comm.reportLineErrors(CE_FRAME);
    for (int i = 0; i < 3; ++i) port.readAll();
    EXPECT_EQ(port.lineErrors(), 4u) << "three reads and the count's own look";
    const QString notice = portnotice::silence(port, 30);
    EXPECT_TRUE(notice.contains(u"line errors"_qs)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"9600 baud"_qs) && notice.contains(u"wired wrongly"_qs))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains(u"nothing arrives"_qs)) << notice.toStdString();
    // A frame that comes whole starts the count again.
    comm.reportLineErrors(0);
    comm.queue(frame);
    ASSERT_TRUE(port.takeFrame());
    EXPECT_EQ(port.lineErrors(), 0u);
    EXPECT_TRUE(portnotice::silence(port, 30).contains(u"nothing arrives"_qs));
}

TEST_F(FakePort, TheDriverIsAskedForTheQueuesTheLineReliesOn)
{
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);
    EXPECT_EQ(comm.receiveQueue(), 4096u);
    EXPECT_EQ(comm.transmitQueue(), 512u);
}

// A Bluetooth port that takes its time: the open fails at once with the
// reason, the open goes on meanwhile, and the port is there on a later look.
TEST_F(FakePort, ASlowOpenKeepsNobodyWaitingAndIsTakenLater)
{
    comm.holdOpens();
    SerialPort port;
    QSignalSpy revived(&port, &SerialPort::deviceRevived);
    EXPECT_EQ(port.open().value_or(Error{}).code, Error::Code::NoAnswer);
    EXPECT_TRUE(portnotice::noReadings(port).contains(u"does not answer"_qs));
    port.retry();  // still on its way: looked at, not waited for
    EXPECT_EQ(port.trouble().value_or(Error{}).code, Error::Code::NoAnswer);
    EXPECT_TRUE(revived.isEmpty());
    EXPECT_EQ(comm.opens(), 0) << "one open on its way, not one a look";
    comm.releaseOpens();
    comm.awaitOpens();
    // The open's thread sets the port up and hands it over; the tick's look takes it.
    for (int tick = 0; tick < 200 && revived.isEmpty(); ++tick) {
        Sleep(5);
        port.retry();
    }
    EXPECT_EQ(revived.size(), 1);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(comm.opens(), 1);
}

TEST_F(FakePort, ASlowOpenLeftBehindClosesWhatItOpened)
{
    comm.holdOpens();
    {
        SerialPort port;
        EXPECT_NE(port.open(), std::nullopt);
        port.close();  // the operator chose another port, or Exit
    }
    comm.releaseOpens();
    comm.awaitOpens();
    // The thread closes the handle right after its open returned.
    for (int i = 0; i < 200 && comm.closed().empty(); ++i) Sleep(5);
    ASSERT_EQ(comm.opens(), 1);
    EXPECT_EQ(comm.closed(),
              std::vector<HANDLE>{reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x1001))});
}

}  // namespace
