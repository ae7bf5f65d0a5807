// The tick with a chart that fails: the readings must go on regardless.

#include "acquisition/Acquisition.h"
#include "acquisition/ChartHooks.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "meter/MeasureMode.h"
#include "meter/SerialPort.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A chart whose every step fails, as a broken drawing surface would.
class FailingChart final : public ChartHooks {
public:
    void Check_Span() override { fail(); }
    void Reset_Chart() override { fail(); }
    void Plot_Reading() override { fail(); }
    int failures = 0;

private:
    void fail()
    {
        ++failures;
        throw std::runtime_error("the surface is gone");
    }
};

TEST(Acquisition, AFailingChartCostsNoReading)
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
    ASSERT_TRUE(port.setPortOpen(true)) << port.lastError().toStdString();
    FailingChart chart;
    Acquisition acquisition(state, port, log, chart);

    const auto reading = [&](const char* frame) {
        ASSERT_TRUE(line.write(frame));
        clock.advance(1);
        acquisition.tick();
    };
    reading("<6A8C08FA>");
    reading("<47F940FA>");
    reading("<6A8C08FA>");
    EXPECT_EQ(state.sampleNo, 4) << "every reading has its own row";
    EXPECT_EQ(grid.TextMatrix(2, 3), u"4.1 pH");
    EXPECT_EQ(grid.TextMatrix(3, 3), u"7.00 pH");
    reading("<073A08FA>");  // a new run, though the chart cannot start one
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 3), u"-150 mV");
    EXPECT_EQ(state.sampleNo, 2);
    EXPECT_EQ(chart.failures, 4 + 4 + 1);  // every span check and plot, and the reset
}

TEST(ApplyReading, LeavesTheOtherModesValue)
{
    WindowState s;
    s.phValue = 123;
    s.mvValue = 456;
    applyReading(s, decodeBody(u"073A08FA"));
    EXPECT_EQ(s.mvValue, -150);
    EXPECT_EQ(s.phValue, 123);
    EXPECT_EQ(s.measureMode, mvMode);
    applyReading(s, decodeBody(u"6A8C08FA"));
    EXPECT_EQ(s.phValue, 700);
    EXPECT_EQ(s.mvValue, -150);
    EXPECT_EQ(s.measureMode, phMode);
    EXPECT_EQ(s.hundredthsFlag, 1);
    EXPECT_EQ(s.tempValue, 250);
    EXPECT_EQ(s.celsiusFlag, 1);
    EXPECT_EQ(s.manualCompFlag, 0);
}

}  // namespace
