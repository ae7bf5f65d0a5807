// ChartRun stands in for start-up and the tick in the chart's tests. Here it is
// checked against the real window fed the same readings at the same times: the
// window state, the log and the chart must come out the same, so a change in
// the order of start-up's or the tick's steps fails here instead of leaving
// the chart's tests passing on a sequence the program no longer runs.

#include "ChartRun.h"
#include "acquisition/Acquisition.h"
#include "chart/ChartView.h"
#include "meter/MeasureMode.h"
#include "support/MeterWindow.h"
#include "support/QtPrinters.h"

#include <QLabel>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

void expectSameRun(const WindowState& want, const WindowState& got)
{
    EXPECT_EQ(got.intervalSeconds, want.intervalSeconds);
    EXPECT_EQ(got.sampleNo, want.sampleNo);
    EXPECT_EQ(got.timeScale, want.timeScale);
    EXPECT_EQ(got.startSeconds, want.startSeconds);
    EXPECT_EQ(got.measureMode, want.measureMode);
    EXPECT_EQ(got.lastMode, want.lastMode);
    EXPECT_EQ(got.phValue, want.phValue);
    EXPECT_EQ(got.mvValue, want.mvValue);
    EXPECT_EQ(got.tempValue, want.tempValue);
    EXPECT_EQ(got.hundredthsFlag, want.hundredthsFlag);
    EXPECT_EQ(got.manualCompFlag, want.manualCompFlag);
    EXPECT_EQ(got.celsiusFlag, want.celsiusFlag);
}

void expectSameLog(const LogGrid& want, const LogGrid& got)
{
    ASSERT_EQ(got.rows(), want.rows());
    ASSERT_EQ(got.columns(), want.columns());
    for (std::int64_t r = 0; r < want.rows(); ++r)
        for (int c = 0; c < want.columns(); ++c)
            EXPECT_EQ(got.text(r, c), want.text(r, c)) << "row " << r << " column " << c;
}

void expectSameChart(ChartView& want, ChartView& got)
{
    for (int k = 0; k < chartElementKinds; ++k) {
        const auto e = static_cast<ChartElement>(k);
        for (int i = 0; i < elementCount(e); ++i) {
            EXPECT_EQ(got.isElementVisible(e, i), want.isElementVisible(e, i)) << "element " << k << " " << i;
            if (isLabel(e)) {
                EXPECT_EQ(got.label(e, i)->text(), want.label(e, i)->text()) << "label " << k << " " << i;
            }
        }
    }
    EXPECT_TRUE(got.grab().toImage() == want.grab().toImage()) << "the drawn chart differs";
}

struct Step {
    int second;  // after the start
    enum { Ph, Mv, TickOnly } kind;
    int value = 0;  // pH hundredths or mV
    int tenthsCelsius = 250;
    Compensation compensation = Compensation::Automatic;
    TempUnit unit = TempUnit::Celsius;
};

TEST(ChartRun, StartsLogsAndPlotsAsTheWindowDoes)
{
    // Late in the day, so the run crosses midnight.
    const QDateTime start(QDate(2026, 3, 7), QTime(23, 59, 40));
    MeterWindow window(start);
    ChartView view;
    ChartRun run(view, start);

    // Start-up alone: the whole state.
    const WindowState& w = window.ui.state;
    expectSameRun(w, run.state);
    EXPECT_EQ(run.state.tickCount, w.tickCount);
    expectSameLog(window.ui.grid, run.grid);
    expectSameChart(*window.ui.Picture1, view);
    EXPECT_EQ(run.chart.runStart(), start);

    // The window ticks every second and samples every fifth; ChartRun's span
    // check stands for each tick, its log call for the sampling moment's row.
    const Step steps[] = {
        {5, Step::Ph, 700},
        {10, Step::Ph, 1500, 0},
        {15, Step::Ph, 410, 770, Compensation::Manual, TempUnit::Fahrenheit},
        {45, Step::TickOnly},      // the clock passes the 30 s span: the axis doubles
        {50, Step::Ph, 650, 300},  // after midnight
        {55, Step::Mv, -150},      // a new run in mV
        {60, Step::Mv, 200},
        {130, Step::TickOnly},  // two doublings on the way
        {135, Step::Ph, 700},   // and back to pH
        {140, Step::Ph, 710, 260},
    };
    int second = 0;
    std::int32_t widestScale = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.second);
        for (++second; second < s.second; ++second) {
            window.tickAt(start.addSecs(second));
            run.tickAt(start.addSecs(second));
        }
        const QDateTime at = start.addSecs(s.second);
        const WindowState before = w;
        switch (s.kind) {
            case Step::Ph:
                window.tickAt(at,
                              Reading{MeasureMode::Ph, s.value, Resolution::Hundredths,
                                      static_cast<std::int16_t>(s.tenthsCelsius), s.compensation, s.unit});
                run.tickAt(at);
                run.logPh(s.value, s.tenthsCelsius, s.compensation, s.unit);
                break;
            case Step::Mv: {
                // The flags and temperature a frame in mV mode carries stay as they were.
                Reading mv = stateReading(before);
                mv.mode = MeasureMode::Mv;
                mv.value = s.value;
                window.tickAt(at, mv);
                run.tickAt(at);
                run.logMv(s.value);
                break;
            }
            case Step::TickOnly:
                window.tickAt(at);
                run.tickAt(at);
                break;
        }
        if (s.kind != Step::TickOnly) {
            const bool newRun = w.lastMode != before.lastMode;
            ASSERT_EQ(w.sampleNo, newRun ? 2 : before.sampleNo + 1) << "the window logged the reading";
        }
        expectSameRun(w, run.state);
        expectSameLog(window.ui.grid, run.grid);
        expectSameChart(*window.ui.Picture1, view);
        widestScale = std::max(widestScale, w.timeScale);
    }
    EXPECT_EQ(widestScale, 4);  // the span did double, twice in the mV run
    EXPECT_EQ(window.dialogs.messages, QStringList());
}

}  // namespace
