// LoggedRun writes the export tests' logs as the tick would. Here it is checked
// against the real window fed the same readings at the same times, in both
// modes, so a change in how start-up lays out the log or the tick writes its
// rows fails here instead of leaving the export's tests on a stale copy.

#include "LoggedRun.h"
#include "meter/MeasureMode.h"
#include "support/MeterWindow.h"
#include "support/QtPrinters.h"
#include "support/ReadingPrinter.h"

#include <gtest/gtest.h>

namespace {

class LoggedRunAgainstTheWindow : public ::testing::TestWithParam<MeasureMode> {};

TEST_P(LoggedRunAgainstTheWindow, LogsTheSameRows)
{
    const MeasureMode mode = GetParam();
    constexpr int readings = LogGrid::designRows + 3;  // past the rows the grid starts with
    LoggedRun run(mode);
    // The window starts one interval (five ticks) before the run's first reading.
    const QDateTime first = run.clock.now();
    MeterWindow window(first.addSecs(-5));
    for (int second = -4, i = 0; i < readings; ++second) {
        if (second % 5 != 0) {
            window.tickAt(first.addSecs(second));
            continue;
        }
        // The values logReadings gives reading i.
        window.tickAt(
            first.addSecs(second),
            Reading{mode, mode == MeasureMode::Ph ? 700 + i : -150 + i, Resolution::Hundredths,
                    static_cast<std::int16_t>(250 + i),
                    i % 2 == 1 ? Compensation::Manual : Compensation::Automatic, TempUnit::Celsius});
        ++i;
    }
    run.logReadings(readings);

    const LogGrid& got = run.grid;
    const LogGrid& want = window.ui.grid;
    EXPECT_EQ(run.state.sampleNo, window.ui.state.sampleNo);
    EXPECT_EQ(run.state.sampleNo, readings + 1);
    ASSERT_EQ(got.rows(), want.rows());
    ASSERT_EQ(got.columns(), want.columns());
    for (std::int64_t r = 0; r < want.rows(); ++r)
        for (int c = 0; c < want.columns(); ++c)
            EXPECT_EQ(got.text(r, c), want.text(r, c)) << "row " << r << " column " << c;
    EXPECT_EQ(window.dialogs.messages, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Modes, LoggedRunAgainstTheWindow,
                         ::testing::Values(MeasureMode::Ph, MeasureMode::Mv),
                         [](const auto& info) { return info.param == MeasureMode::Ph ? "Ph" : "Mv"; });

}  // namespace
