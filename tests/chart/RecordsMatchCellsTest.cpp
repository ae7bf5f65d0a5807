// The chart draws from the rows' records; the picture must be the one the
// cells' texts give when the points are read back from them (the day from the
// Date cell, the time of day from the Time cell, the numbers the Measure and
// Temp cells begin with). Each run of the table is logged and plotted as the
// tick does it, and every drawing is compared with the one derived from the cells.

#include "ChartRun.h"
#include "RecordingSurface.h"
#include "acquisition/LogGrid.h"
#include "base/WindowState.h"
#include "chart/ChartColours.h"
#include "chart/ChartMapping.h"
#include "chart/ClockText.h"
#include "chart/RunDays.h"
#include "support/QtPrinters.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Point {
    QPointF reading, temperature;
};

// The points as the cells give them, on the chart's current axis.
class CellPoints {
public:
    CellPoints(const LogGrid& grid, const WindowState& state, const QDateTime& start)
        : grid_(grid), state_(state), start_(start)
    {
    }
    Point at(std::int64_t row) const
    {
        const auto date = rundays::parseDateCell(grid_.TextMatrix(row, 1));
        EXPECT_TRUE(date.has_value());
        const double t = static_cast<double>(rundays::daysSince(*date, start_.date())) * secondsPerDay +
                         clocktext::parseClockText(grid_.TextMatrix(row, 2)).parts.clockSeconds;
        const double x = chartmap::timeX(t, start_.time().msecsSinceStartOfDay() / 1000, state_.timeScale);
        const double y =
            chartmap::readingY(state_.measureMode, clocktext::leadingNumber(grid_.TextMatrix(row, 3)));
        Point p{{static_cast<float>(x), static_cast<float>(y)}, {}};
        if (state_.measureMode == 0) {
            const double yt = chartmap::tempY(clocktext::leadingNumber(grid_.TextMatrix(row, 4)));
            p.temperature = {static_cast<float>(x), static_cast<float>(yt)};
        }
        return p;
    }
    // What drawing row `row` adds: the lead-ins with the second row, then a segment per trace.
    void plotted(std::int64_t row, std::vector<QLineF>& reading, std::vector<QLineF>& temperature) const
    {
        if (row <= 1) return;
        const Point before = at(row - 1), latest = at(row);
        if (row == 2) {
            reading.emplace_back(QPointF(chartmap::plotLeft, before.reading.y()), before.reading);
            temperature.emplace_back(QPointF(chartmap::plotLeft, before.temperature.y()), before.temperature);
        }
        reading.emplace_back(before.reading, latest.reading);
        temperature.emplace_back(before.temperature, latest.temperature);
    }

private:
    const LogGrid& grid_;
    const WindowState& state_;
    QDateTime start_;
};

// A reading of a run: seconds after the one before, and the decoded fields.
struct Step {
    int seconds;
    int mode, value, hundredths, tempTenths, celsius, manual;
};

struct RunCase {
    const char* name;
    QDateTime start;
    std::function<std::vector<Step>()> steps;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordsMatchCells : public ::testing::TestWithParam<RunCase> {};

TEST_P(RecordsMatchCells, EveryDrawingIsTheOneTheCellsGive)
{
    const RunCase& c = GetParam();
    RecordingSurface surface;
    ChartRun run(surface, c.start);  // as start-up leaves the chart
    const WindowState& state = run.state;

    std::vector<QLineF> reading, temperature;
    int doublings = 0;
    for (const Step& s : c.steps()) {
        // A tick per second in between, each with its span check.
        for (int i = 0; i < s.seconds; ++i) {
            const std::int32_t before = state.timeScale;
            run.tickAt(run.clock.now().addSecs(1));
            if (state.timeScale == before) continue;
            ++doublings;
            // The replot: every row again, on the doubled axis.
            const CellPoints cells(run.grid, state, run.chart.runStart());
            reading.clear();
            temperature.clear();
            for (std::int64_t row = 2; row < state.sampleNo; ++row) cells.plotted(row, reading, temperature);
            if (state.sampleNo == 2) {
                const Point only = cells.at(1);
                reading.emplace_back(QPointF(chartmap::plotLeft, only.reading.y()), only.reading);
                temperature.emplace_back(QPointF(chartmap::plotLeft, only.temperature.y()), only.temperature);
            }
        }
        const bool newRun = s.mode != state.lastMode;
        run.logReading(Reading{s.mode, s.value, static_cast<std::uint8_t>(s.hundredths),
                               static_cast<std::int16_t>(s.tempTenths), s.manual, s.celsius});
        if (newRun) {
            reading.clear();
            temperature.clear();
        }
        CellPoints(run.grid, state, run.chart.runStart()).plotted(state.sampleNo - 1, reading, temperature);

        ASSERT_EQ(surface.segments(readingColour), reading) << "after row " << state.sampleNo - 1;
        if (state.measureMode == 0) {
            ASSERT_EQ(surface.segments(temperatureColour), temperature) << "after row " << state.sampleNo - 1;
        } else {
            ASSERT_TRUE(surface.segments(temperatureColour).empty());
        }
    }
    EXPECT_GT(doublings, 0) << "each run outgrows its first span";
}

std::vector<Step> every(int count, int seconds, const std::function<Step(int)>& make)
{
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        Step s = make(i);
        s.seconds = seconds;
        steps.push_back(s);
    }
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecordsMatchCells,
    ::testing::Values(
        RunCase{"PhHundredths", QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0)),
                [] {
                    return every(40, 5,
                                 [](int i) { return Step{0, 0, 400 + 37 * i % 900, 1, 200 + i, 1, i % 2}; });
                }},
        RunCase{"PhTenthsNegative", QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0)),
                [] {
                    return every(40, 5, [](int i) { return Step{0, 0, -15 + 7 * i, 0, -47 + 13 * i, 1, 0}; });
                }},
        RunCase{
            "Fahrenheit", QDateTime(QDate(2026, 3, 7), QTime(9, 5, 7)),
            [] { return every(40, 7, [](int i) { return Step{0, 0, 700 - i, 1, -178 + 31 * i, 0, 1}; }); }},
        RunCase{"Millivolts", QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0)),
                [] { return every(40, 5, [](int i) { return Step{0, 1, -2000 + 97 * i, 0, 250, 1, 0}; }); }},
        // Readings a second apart: the span doubles again and again under a growing run.
        RunCase{"Doublings", QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0)),
                [] {
                    return every(700, 1,
                                 [](int i) { return Step{0, 0, 700 + (i * 7919) % 300, 1, 250, 1, 0}; });
                }},
        RunCase{"AcrossMidnight", QDateTime(QDate(2026, 3, 7), QTime(23, 58, 0)),
                [] { return every(60, 10, [](int i) { return Step{0, 0, 650 + i, 1, 240 + i, 1, 0}; }); }},
        RunCase{"MillivoltsAcrossTheYearsEnd", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30)),
                [] { return every(60, 3, [](int i) { return Step{0, 1, 5 * i - 150, 0, 0, 1, 0}; }); }}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
