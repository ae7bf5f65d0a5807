// The tick with an observer that fails: the readings, and the observers after it, go on regardless.

#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunObserver.h"
#include "base/Guarded.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "meter/MeasureMode.h"
#include "meter/SerialPort.h"
#include "support/ComDevices.h"
#include "support/ExpectedFailures.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A chart whose every step fails, as a broken drawing surface would.
class FailingChart final : public RunObserver {
public:
    void tickStarted() override { fail(); }
    void runEnding() override { fail(); }
    void readingLogged(std::int64_t, const Reading&) override { fail(); }
    int failures = 0;

private:
    void fail()
    {
        ++failures;
        throw std::runtime_error("the surface is gone");
    }
};

// What the observer after it is told.
class Recorder final : public RunObserver {
public:
    void runStarted() override { events += u"start "_qs; }
    void runEnding() override { events += u"end "_qs; }
    void readingLogged(std::int64_t row, const Reading& r) override
    {
        events += QString::number(row) + u':' + QString::number(r.value) + u' ';
    }
    QString events;
};

TEST(Acquisition, AFailingObserverCostsNoReading)
{
    Pty line;
    ComDevices devices;
    devices.set(1, line.slavePath());
    WindowState state;
    state.intervalSeconds = 1;
    state.sampleNo = 1;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log(state, grid, clock);
    log.layOut();
    SerialPort port;
    ASSERT_TRUE(port.open()) << port.lastError().reason.toStdString();
    FailingChart chart;
    Recorder after;
    Acquisition acquisition(state, port, log);
    acquisition.addObserver(chart);
    acquisition.addObserver(after);
    // Each step's failure is reported where it is stopped.
    const ExpectedFailures spanFails(u"tickStarted: "_qs);
    const ExpectedFailures plotFails(u"readingLogged: "_qs);
    const ExpectedFailures resetFails(u"runEnding: "_qs);

    const auto reading = [&](const char* frame) {
        ASSERT_TRUE(line.write(frame));
        clock.advance(1);
        acquisition.tick();
    };
    reading("<6A8C08FA>");
    reading("<47F940FA>");
    reading("<6A8C08FA>");
    EXPECT_EQ(state.sampleNo, 4) << "every reading has its own row";
    EXPECT_EQ(grid.text(2, 3), u"4.1 pH");
    EXPECT_EQ(grid.text(3, 3), u"7.00 pH");
    reading("<073A08FA>");  // a new run, though the chart cannot start one
    EXPECT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.text(1, 3), u"-150 mV");
    EXPECT_EQ(state.sampleNo, 2);
    EXPECT_EQ(chart.failures, 4 + 4 + 1);  // every span check and plot, and the reset
    EXPECT_EQ(spanFails.seen() + plotFails.seen() + resetFails.seen(), chart.failures);
    EXPECT_EQ(after.events, u"1:700 2:41 3:700 end start 1:-150 "_qs);
}

TEST(ApplyReading, LeavesTheOtherModesValue)
{
    WindowState s;
    s.phValue = 123;
    s.mvValue = 456;
    applyReading(s, decodeBody(u"073A08FA"));
    EXPECT_EQ(s.mvValue, -150);
    EXPECT_EQ(s.phValue, 123);
    EXPECT_EQ(s.measureMode, modeNumber(MeasureMode::Mv));
    applyReading(s, decodeBody(u"6A8C08FA"));
    EXPECT_EQ(s.phValue, 700);
    EXPECT_EQ(s.mvValue, -150);
    EXPECT_EQ(s.measureMode, modeNumber(MeasureMode::Ph));
    EXPECT_EQ(s.hundredthsFlag, 1);
    EXPECT_EQ(s.tempValue, 250);
    EXPECT_EQ(s.celsiusFlag, 1);
    EXPECT_EQ(s.manualCompFlag, 0);
}

// The boundary reports what it stopped; a test that did not ask for it fails.
TEST(Guarded, AnUndeclaredFailureFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(guarded("Some_Step", [] { throw std::runtime_error("the surface is gone"); }),
                            "failure reported: Some_Step: the surface is gone");
}

TEST(Guarded, ADeclaredFailureIsCountedAndMustCome)
{
    {
        const ExpectedFailures expected(u"Some_Step: "_qs);
        guarded("Some_Step", [] { throw std::runtime_error("once"); });
        guarded("Some_Step", [] { throw std::runtime_error("twice"); });
        guarded("Some_Step", [] {});  // no failure, nothing reported
        EXPECT_EQ(expected.seen(), 2);
    }
    // Declared for another step: this one still fails the test.
    EXPECT_NONFATAL_FAILURE(
        {
            const ExpectedFailures other(u"Other_Step: "_qs);
            guarded("Other_Step", [] { throw std::runtime_error("expected"); });
            guarded("Some_Step", [] { throw std::runtime_error("not expected"); });
        },
        "failure reported: Some_Step: not expected");
    EXPECT_NONFATAL_FAILURE({ const ExpectedFailures never(u"Never_Step"_qs); }, "was never reported");
}

}  // namespace
