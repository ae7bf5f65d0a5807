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
#include "support/ErrorPrinter.h"
#include "support/ExpectedFailures.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// A chart whose every step fails, as a broken drawing surface would.
class FailingChart final : public RunObserver {
public:
    void tickStarted() override { fail(); }
    void runEnding(std::int64_t) override { fail(); }
    void runStarted(const RunStart&) override { fail(); }
    void readingLogged(const LoggedReading&) override { fail(); }
    int failures = 0;

private:
    void fail()
    {
        ++failures;
        throw std::runtime_error("the surface is gone");
    }
};

// What an observer after it is told.
class Recorder final : public RunObserver {
public:
    void runStarted(const RunStart& start) override
    {
        events += u"start "_qs + (start.mode == MeasureMode::Ph ? u"pH "_qs : u"mV "_qs);
    }
    void runEnding(std::int64_t rows) override { events += u"end "_qs + QString::number(rows) + u' '; }
    void readingLogged(const LoggedReading& logged) override
    {
        events += QString::number(logged.row) + u':' + QString::number(logged.reading.value) + u' ';
    }
    QString events;
};

TEST(Acquisition, AFailingObserverCostsNoReading)
{
    Pty line;
    ComDevices devices;
    devices.set(1, line.slavePath());
    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log(state, grid);
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);
    FailingChart chart;
    Recorder after;
    Recorder journal;  // told after the failing chart too
    Recorder keeper;   // told last
    Acquisition acquisition(state, port, log, clock, journal, keeper);
    acquisition.addObserver(chart);
    acquisition.addObserver(after);
    acquisition.start();
    state.intervalSeconds = 1;
    // Each step's failure is reported where it is stopped.
    const ExpectedFailures spanFails(u"tickStarted: "_qs);
    const ExpectedFailures plotFails(u"readingLogged: "_qs);
    const ExpectedFailures endFails(u"runEnding: "_qs);
    const ExpectedFailures resetFails(u"runStarted: "_qs);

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
    // Every span check and plot, the run's end and the new run's reset.
    EXPECT_EQ(chart.failures, 4 + 4 + 1 + 1);
    EXPECT_EQ(spanFails.seen() + plotFails.seen() + endFails.seen() + resetFails.seen(), chart.failures);
    EXPECT_EQ(after.events, u"1:700 2:41 3:700 end 3 start mV 1:-150 "_qs);
    EXPECT_EQ(journal.events, after.events);
    EXPECT_EQ(keeper.events, after.events);
}

// A tick that comes late stands for every second that went by since the one
// before: the sampling moments after it stay on the interval's grid, and none
// comes early. Five-second moments, the window held up after the one at 10 s;
// a row is logged at the late tick when it passed a moment.
struct LateTickCase {
    const char* name;
    int lateSeconds;        // the late tick stands for these seconds
    std::vector<int> rows;  // the seconds at which rows were logged, up to 30 s
};

void PrintTo(const LateTickCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateTick : public ::testing::TestWithParam<LateTickCase> {};

TEST_P(LateTick, KeepsTheMomentsThatFollowInPlace)
{
    const LateTickCase& c = GetParam();
    Pty line;
    ComDevices devices;
    devices.set(1, line.slavePath());
    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log(state, grid);
    SerialPort port;
    ASSERT_EQ(port.open(), std::nullopt);
    Recorder journal, keeper;
    Acquisition acquisition(state, port, log, clock, journal, keeper);
    acquisition.start();
    ASSERT_EQ(state.intervalSeconds, 5);

    std::vector<int> rows;
    int second = 0;
    const auto tick = [&](int seconds) {
        ASSERT_TRUE(line.write("<6A8C08FA>"));  // the meter sends all the time
        second += seconds;
        clock.advance(seconds);
        const std::int64_t before = state.sampleNo;
        acquisition.tick(seconds);
        if (state.sampleNo != before) rows.push_back(second);
    };
    for (int i = 0; i < 10; ++i) tick(1);
    tick(c.lateSeconds);
    while (second < 30) tick(1);
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Holdups, LateTick,
                         ::testing::Values(LateTickCase{"ShortOfAMoment", 3, {5, 10, 15, 20, 25, 30}},
                                           LateTickCase{"PastOneMoment", 7, {5, 10, 17, 20, 25, 30}},
                                           LateTickCase{"PastTwoMoments", 12, {5, 10, 22, 25, 30}},
                                           LateTickCase{"EndingOnAMoment", 10, {5, 10, 20, 25, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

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
