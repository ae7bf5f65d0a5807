#include "ChartRun.h"
#include "RecordingSurface.h"
#include "chart/GapRule.h"
#include "chart/TraceThinner.h"
#include "support/CasePrinter.h"
#include "support/QtPrinters.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {
using caseprint::PrintTo;

const QColor red{255, 0, 0};
const QColor blue{0, 0, 255};

TEST(ChartMapping, PlacesValuesAsTheScalesDoAndClampsNothing)
{
    using namespace chartmap;
    const double noon = 12 * 3600;
    EXPECT_EQ(timeX(noon + 5, noon, 1), 2600);
    EXPECT_EQ(timeX(noon + 45, noon, 2), 600 + 45 * 200);
    EXPECT_EQ(timeX(noon + 120, noon, 4), 12600);
    EXPECT_EQ(timeX(noon + 31, noon, 1), 13000);  // right of the axis, not clamped
    EXPECT_EQ(timeX(noon - 1, noon, 1), 200);
    EXPECT_EQ(phY(7), 4600);
    EXPECT_EQ(phY(-1), 8600);
    EXPECT_EQ(phY(15), 600);
    EXPECT_EQ(phY(16), 100);
    EXPECT_EQ(phY(-2), 8600 + 500);
    EXPECT_EQ(mvY(-500), 4600 + 1000);
    EXPECT_EQ(mvY(0), 4600);
    EXPECT_EQ(mvY(2000), 600);
    EXPECT_EQ(mvY(-2000), 8600);
    EXPECT_EQ(tempY(25), 6600);
    EXPECT_EQ(tempY(77), 8600 - 77 * 80);
    EXPECT_EQ(tempY(100), 600);
    EXPECT_EQ(readingY(MeasureMode::Ph, 7), 4600);
    EXPECT_EQ(readingY(MeasureMode::Mv, 0), 4600);
}

// A chart on a recording surface, as start-up leaves it.
class Chart : public ::testing::Test {
protected:
    explicit Chart(QDateTime start = QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0))) : run(surface, start) {}

    void logPh(int hundredths, int tenthsCelsius, Compensation compensation = Compensation::Automatic,
               TempUnit unit = TempUnit::Celsius)
    {
        run.logPh(hundredths, tenthsCelsius, compensation, unit);
    }
    void logMv(int mv) { run.logMv(mv); }
    void tickAt(const QDateTime& at) { run.tickAt(at); }
    static QDateTime at(int hour, int minute, int second, QDate day = QDate(2026, 3, 7))
    {
        return {day, QTime(hour, minute, second)};
    }
    static double x(double secondsFromStart, std::int32_t timeScale)
    {
        return ChartRun::x(secondsFromStart, timeScale);
    }

    RecordingSurface surface;
    ChartRun run;
    WindowState& state = run.state;
    LogGrid& grid = run.grid;
    FakeClock& clock = run.clock;
    TrendChart& chart = run.chart;
    Logger& logger() { return run.logger; }
};

// Start-up labels the chart from the load time's clock text, which has
// two-digit hours; the labels after it are made as every later label is.
TEST(ChartStartUp, LabelsTheLoadTimeWithTwoDigitHours)
{
    RecordingSurface surface;
    const QDateTime start(QDate(2026, 3, 7), QTime(9, 5, 0));
    ChartRun run(surface, start);
    EXPECT_EQ(run.state.startSeconds, 9 * 3600 + 5 * 60);
    EXPECT_EQ(run.state.timeScale, 1);
    EXPECT_EQ(run.chart.runStart(), start);
    const std::array<const char16_t*, 7> labels{u"09:05:00", u"9:05:05", u"9:05:10", u"9:05:15",
                                                u"9:05:20",  u"9:05:25", u"9:05:30"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(surface.text(ChartElement::lblSX, i), QString::fromUtf16(labels[i])) << "label " << i;
}

TEST_F(Chart, FirstReadingDrawsNothingTheSecondTheLeadInsAndASegment)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    EXPECT_TRUE(surface.segments().empty());

    clock.set(at(12, 0, 10));
    logPh(400, 500);
    EXPECT_EQ(surface.segments(red),
              (std::vector<QLineF>{{600, 4600, 2600, 4600}, {2600, 4600, 4600, 8600 - 5 * 500}}));
    EXPECT_EQ(surface.segments(blue),
              (std::vector<QLineF>{{600, 6600, 2600, 6600}, {2600, 6600, 4600, 8600 - 50 * 80}}));

    // Every later reading adds one segment per trace, from the row before.
    clock.set(at(12, 0, 15));
    logPh(700, 250);
    EXPECT_EQ(surface.segments(red).back(), QLineF(4600, 6100, 6600, 4600));
    EXPECT_EQ(surface.segments(blue).back(), QLineF(4600, 4600, 6600, 6600));
    EXPECT_EQ(surface.segments().size(), 6u);
}

// No line crosses a stretch without readings (a step longer than one and a
// half intervals plus a second): the reading after it is a dot, which the
// next segment draws over, and the redraw breaks the lines there too.
TEST_F(Chart, NoLineCrossesAStretchWithoutReadings)
{
    for (const int s : {5, 10, 15, 60, 65, 70}) {  // the cable out from 15 s to 60 s
        clock.set(at(12, 0, 0).addSecs(s));
        logPh(700, 250);
    }
    const auto p = [](int s) { return QPointF(x(s, 1), 4600); };
    const std::vector<QLineF> drawn{{{600, 4600}, p(5)}, {p(5), p(10)},  {p(10), p(15)},
                                    {p(60), p(60)},      {p(60), p(65)}, {p(65), p(70)}};
    EXPECT_EQ(surface.segments(red), drawn);
    EXPECT_EQ(surface.segments(blue).size(), drawn.size());

    tickAt(at(12, 0, 31));
    tickAt(at(12, 1, 10));  // the span doubles twice: the whole run drawn again
    ASSERT_EQ(state.timeScale, 4);
    const auto q = [](int s) { return QPointF(x(s, 4), 4600); };
    EXPECT_EQ(surface.segments(red),
              (std::vector<QLineF>{
                  {{600, 4600}, q(5)}, {q(5), q(10)}, {q(10), q(15)}, {q(60), q(65)}, {q(65), q(70)}}));
}

// The rule's edge, at the interval in use at each end of a step: 8.5 s joins
// readings 5 s apart, 8.6 does not (the clock counts whole seconds: 8 and 9);
// a change of the interval, either way, is no gap.
struct Step {
    const char* name;
    double intervalBefore, intervalAfter;
    int seconds;
    bool joined;
};

void PrintTo(const Step& step, std::ostream* os)
{
    *os << step.name;
}

class ChartSteps : public Chart, public ::testing::WithParamInterface<Step> {};

TEST_P(ChartSteps, AreJoinedUnlessTheyCrossAGap)
{
    const Step& step = GetParam();
    logger().setInterval(step.intervalBefore);
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    clock.set(at(12, 0, 10));
    logPh(700, 250);
    logger().setInterval(step.intervalAfter);
    clock.set(at(12, 0, 10).addSecs(step.seconds));
    logPh(800, 250);
    const QLineF last = surface.segments(red).back();
    const QPointF latest(x(10 + step.seconds, 1), chartmap::phY(8));
    EXPECT_EQ(last, step.joined ? QLineF({x(10, 1), 4600}, latest) : QLineF(latest, latest));
}

INSTANTIATE_TEST_SUITE_P(Rule, ChartSteps,
                         ::testing::Values(Step{"EightSecondsAtFive", 5, 5, 8, true},
                                           Step{"NineSecondsAtFive", 5, 5, 9, false},
                                           Step{"ChangedUpToSixty", 5, 60, 60, true},
                                           Step{"ChangedDownFromSixtyAfterForty", 60, 5, 41, true},
                                           Step{"SixtyAtFive", 5, 5, 60, false},
                                           Step{"UnderASecondCountsAsOne", 0.5, 0.5, 2, true},
                                           Step{"ThreeSecondsAtUnderOne", 0.5, 0.5, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A meter that came late at start-up: no lead-in from the run's start to a
// reading minutes later; the first reading shows at once as a dot.
TEST_F(Chart, AMeterThatCameLateHasNoLeadIn)
{
    clock.set(at(12, 0, 25));
    logPh(700, 250);
    const QPointF first(x(25, 1), 4600);
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{first, first}}));
    clock.set(at(12, 0, 30));
    logPh(700, 250);
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{first, first}, {first, {x(30, 1), 4600}}}));
    tickAt(at(12, 0, 31));
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{{x(25, 2), 4600}, {x(30, 2), 4600}}}));
}

// A reading alone between two stretches without readings is a dot in the redraw.
TEST_F(Chart, AReadingAloneBetweenGapsIsADot)
{
    for (const int s : {5, 10, 20, 30, 35}) {
        clock.set(at(12, 0, s));
        logPh(700, 250);
    }
    chart.Replot_Log();
    const auto p = [](int s) { return QPointF(x(s, 1), 4600); };
    EXPECT_EQ(surface.segments(red),
              (std::vector<QLineF>{{{600, 4600}, p(5)}, {p(5), p(10)}, {p(20), p(20)}, {p(30), p(35)}}));
}

TEST_F(Chart, TemperatureIsPlottedInTheUnitTheMeterShows)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250, Compensation::Manual, TempUnit::Fahrenheit);  // 77.0°F(MTC)
    clock.set(at(12, 0, 10));
    logPh(700, 250, Compensation::Manual, TempUnit::Fahrenheit);
    EXPECT_EQ(grid.text(1, 4), u"77.0\u00B0F(MTC)");
    EXPECT_EQ(surface.segments(blue).front(), QLineF(600, 8600 - 77 * 80, 2600, 8600 - 77 * 80));
}

TEST_F(Chart, SpanDoublesOnlyWhenTheClockPassesItsEnd)
{
    tickAt(at(12, 0, 20));
    tickAt(at(12, 0, 30));
    EXPECT_EQ(state.timeScale, 1);
    EXPECT_EQ(surface.clears(), 0);
    tickAt(at(12, 0, 31));
    EXPECT_EQ(state.timeScale, 2);
    EXPECT_EQ(surface.text(ChartElement::lblSX, 0), u"12:00:00");
    EXPECT_EQ(surface.text(ChartElement::lblSX, 6), u"12:01:00");
    EXPECT_EQ(state.startSeconds, 12 * 3600);  // the left end stays at the run's start
}

TEST_F(Chart, DoublingRedrawsExactlyTheLeadInsAndTwoSegmentsPerTrace)
{
    for (const int s : {5, 10, 15}) {
        clock.set(at(12, 0, s));
        logPh(700 + s, 250);
    }
    tickAt(at(12, 0, 31));
    ASSERT_EQ(state.timeScale, 2);
    EXPECT_EQ(surface.clears(), 1);
    const double y5 = chartmap::phY(7.05), y10 = chartmap::phY(7.10), y15 = chartmap::phY(7.15);
    const double yt = chartmap::tempY(25);
    EXPECT_EQ(surface.segments(red),
              (std::vector<QLineF>{
                  {600, y5, x(5, 2), y5}, {x(5, 2), y5, x(10, 2), y10}, {x(10, 2), y10, x(15, 2), y15}}));
    EXPECT_EQ(surface.segments(blue),
              (std::vector<QLineF>{
                  {600, yt, x(5, 2), yt}, {x(5, 2), yt, x(10, 2), yt}, {x(10, 2), yt, x(15, 2), yt}}));
    EXPECT_EQ(surface.segments().size(), 6u);
}

TEST_F(Chart, MvRunDrawsTheReadingOnlyAndHidesTheTemperatureAxis)
{
    clock.set(at(12, 0, 5));
    logMv(-500);  // a change of mode: a new run starting one interval before now
    EXPECT_EQ(state.startSeconds, 12 * 3600);
    EXPECT_FALSE(surface.visible(ChartElement::Line1, 0));
    EXPECT_FALSE(surface.visible(ChartElement::lblNTC, 5));
    EXPECT_EQ(surface.text(ChartElement::lblUT, 0), u"mV");
    for (const int s : {10, 15}) {
        clock.set(at(12, 0, s));
        logMv(s * 100);
    }
    tickAt(at(12, 0, 31));
    EXPECT_EQ(surface.segments(red),
              (std::vector<QLineF>{{600, 5600, x(5, 2), 5600},
                                   {x(5, 2), 5600, x(10, 2), chartmap::mvY(1000)},
                                   {x(10, 2), chartmap::mvY(1000), x(15, 2), chartmap::mvY(1500)}}));
    EXPECT_TRUE(surface.segments(blue).empty());
}

TEST_F(Chart, DoublingWithOneRowDrawsTheLeadInsOnly)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    tickAt(at(12, 0, 31));
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{600, 4600, x(5, 2), 4600}}));
    EXPECT_EQ(surface.segments(blue), (std::vector<QLineF>{{600, 6600, x(5, 2), 6600}}));
}

TEST_F(Chart, DoublingBeforeTheFirstRowRelabelsClearsAndDrawsNothing)
{
    for (int s = 31; s <= 200; ++s) ASSERT_NO_THROW(tickAt(at(12, 0, 0).addSecs(s)));
    EXPECT_EQ(state.timeScale, 8);
    EXPECT_EQ(surface.clears(), 3);
    EXPECT_TRUE(surface.segments().empty());
    EXPECT_EQ(surface.text(ChartElement::lblSX, 6), u"12:04:00");
    // The first reading after that still starts the trace, without a lead-in
    // across the minutes before it: a dot at once, then the line from it.
    logPh(700, 250);
    const QPointF first(x(200, 8), 4600);
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{first, first}}));
    tickAt(clock.now().addSecs(5));
    logPh(700, 250);
    EXPECT_EQ(surface.segments(red), (std::vector<QLineF>{{first, first}, {first, {x(205, 8), 4600}}}));
}

TEST_F(Chart, AReadingFarBeyondTheSpanDoublesOncePerTickUntilCovered)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    clock.set(at(12, 10, 0));
    logPh(700, 250);
    EXPECT_EQ(surface.segments(red).back().x2(), x(600, 1));  // right of the surface, cut off there
    int ticks = 0;
    for (; ticks < 10 && state.timeScale * 30 < 600; ++ticks) tickAt(at(12, 10, 0));
    EXPECT_EQ(ticks, 5);  // 1 -> 32: once per tick
    EXPECT_EQ(surface.segments(red).back().x2(), x(600, 32));
}

TEST_F(Chart, SpanKeepsDoublingPastEightAndAHalfHours)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    // 12:00 to 21:00 without a further reading; one span check per second.
    for (int s = 6; s <= 9 * 3600; ++s) tickAt(at(12, 0, 0).addSecs(s));
    EXPECT_EQ(state.timeScale, 2048);  // 30 x 1024 = 8 h 32 min was outgrown
    clock.set(at(21, 0, 0));
    logPh(800, 300);
    // Nine hours without a reading: no line from the one before, the new one a dot.
    const QPointF latest(x(9 * 3600, 2048), chartmap::phY(8));
    EXPECT_EQ(surface.segments(red).back(), QLineF(latest, latest));
    EXPECT_EQ(surface.text(ChartElement::lblSX, 1), u"14:50:40");
}

TEST_F(Chart, TimeScaleStopsAtItsLargestPowerOfTwo)
{
    // A clock that jumps a thousand years ahead: every tick doubles until the
    // largest span, and then nothing overflows.
    for (int i = 0; i < 40; ++i) ASSERT_NO_THROW(tickAt(at(12, 0, 0).addYears(1000)));
    EXPECT_EQ(state.timeScale, std::int32_t{1} << 30);
}

TEST_F(Chart, WeekLongRunIsChartedWhole)
{
    clock.set(at(12, 0, 5));
    logPh(700, 250);
    const QDateTime start = at(12, 0, 0);
    for (int hour = 1; hour <= 7 * 24; ++hour) {
        for (int s = hour * 3600 - 3599; s < hour * 3600; s += 60) tickAt(start.addSecs(s));
        tickAt(start.addSecs(hour * 3600));
        logPh(700 + hour, 250);
    }
    EXPECT_EQ(state.timeScale, 32768);  // 30 x 32768 s is 11.4 days
    const auto segments = surface.segments(red);
    // Each drawn segment runs left to right, all of them inside the time axis.
    for (const QLineF& s : segments) {
        EXPECT_LT(s.x1(), s.x2() + 1e-3);
        EXPECT_GE(s.x1(), 600);
        EXPECT_LE(s.x2(), 12600);
    }
    EXPECT_FLOAT_EQ(segments.back().x2(), x(7 * 24 * 3600, 32768));
}

// Runs across the calendar's edges: the Date cells change, the trace stays
// continuous and in order, each reading exactly where its time since the
// start puts it.
struct CalendarRun {
    const char* name;
    QDateTime start;
    int first, step, readings;  // seconds from the start to the first reading, then between readings
    std::vector<std::pair<int, const char16_t*>> dates;   // row, its Date cell
    std::vector<std::pair<int, const char16_t*>> labels;  // time label, its text at the end
};

class CalendarChart : public ::testing::TestWithParam<CalendarRun> {};

TEST_P(CalendarChart, StaysContinuousAcrossTheCalendar)
{
    const CalendarRun& c = GetParam();
    RecordingSurface surface;
    ChartRun run(surface, c.start);
    run.logger.setInterval(c.step);  // a reading every interval: no gaps
    for (int n = 0; n < c.readings; ++n) {
        const int at = c.first + n * c.step;
        for (int t = at - std::min(c.step, 600) + 1; t < at; t += 600) run.tickAt(c.start.addSecs(t));
        run.tickAt(c.start.addSecs(at));
        run.logPh(700, 250);
    }
    for (const auto& [row, date] : c.dates) EXPECT_EQ(run.grid.text(row, 1), date) << "row " << row;
    for (const auto& [label, text] : c.labels)
        EXPECT_EQ(surface.text(ChartElement::lblSX, label), text) << "label " << label;
    const auto segments = surface.segments(red);
    ASSERT_EQ(segments.size(),
              static_cast<std::size_t>(c.readings));  // the lead-in, then one per reading after the first
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const double seconds = c.first + static_cast<double>(i) * c.step;
        EXPECT_FLOAT_EQ(segments[i].x2(), ChartRun::x(seconds, run.state.timeScale)) << "row " << i + 1;
        EXPECT_GT(segments[i].x2(), segments[i].x1());
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, CalendarChart,
                         ::testing::Values(CalendarRun{"Midnight",
                                                       QDateTime(QDate(2026, 3, 7), QTime(23, 59, 0)),
                                                       10,
                                                       10,
                                                       15,
                                                       {{5, u"03-07"}, {6, u"03-08"}},
                                                       {{0, u"23:59:00"},
                                                        {2, u"24:00:20"},
                                                        {3, u"0:01:00"}}},  // 150 s of run: timeScale 8
                                           CalendarRun{
                                               "YearEnd",
                                               QDateTime(QDate(2026, 12, 30), QTime(22, 0, 0)),
                                               3 * 3600,
                                               3 * 3600,
                                               20,
                                               {{1, u"12-31"}, {8, u"12-31"}, {9, u"01-01"}, {20, u"01-02"}},
                                               {}},
                                           CalendarRun{"LeapDay",
                                                       QDateTime(QDate(2028, 2, 28), QTime(23, 0, 0)),
                                                       3600,
                                                       24 * 3600,
                                                       3,
                                                       {{1, u"02-29"}, {2, u"03-01"}, {3, u"03-02"}},
                                                       {}}),
                         [](const auto& info) { return std::string(info.param.name); });

class MidnightChart : public Chart {
protected:
    MidnightChart() : Chart(QDateTime(QDate(2026, 3, 7), QTime(23, 59, 0))) {}
};

TEST_F(MidnightChart, ModeChangeJustAfterMidnightStartsOnTheDayBefore)
{
    tickAt(at(0, 0, 2, QDate(2026, 3, 8)));
    logMv(0);  // the new run starts one interval back: 3 s before midnight
    EXPECT_EQ(state.startSeconds, -3);
    EXPECT_EQ(chart.runStart(), QDateTime(QDate(2026, 3, 7), QTime(23, 59, 57)));
    EXPECT_EQ(surface.text(ChartElement::lblSX, 0), u"23:59:57");
    EXPECT_EQ(surface.text(ChartElement::lblSX, 1), u"24:00:02");
    EXPECT_EQ(surface.text(ChartElement::lblSX, 2), u"0:00:07");
    tickAt(at(0, 0, 7, QDate(2026, 3, 8)));
    logMv(100);
    EXPECT_EQ(surface.segments(red).front(), QLineF(600, 4600, 2600, 4600));
    // Its doublings relabel from the start on the day before.
    for (int s = 8; s <= 29; ++s) tickAt(at(0, 0, s, QDate(2026, 3, 8)));
    EXPECT_EQ(state.timeScale, 2);
    EXPECT_EQ(surface.text(ChartElement::lblSX, 0), u"23:59:57");
    EXPECT_EQ(surface.text(ChartElement::lblSX, 1), u"24:00:07");
    EXPECT_EQ(surface.text(ChartElement::lblSX, 2), u"0:00:17");
    EXPECT_EQ(surface.segments(red).back(), QLineF(x(5, 2), 4600, x(10, 2), chartmap::mvY(100)));
}

// The whole-run redraw picks the rows to draw on their numbers; what it draws
// must be exactly what thinning every row's point gives: the same segments, in
// the same order. The run has the cases that make picking hard: values that
// repeat (ties), both resolutions, degrees F, columns of one row and of many,
// and a clock that stepped back (rows on one instant).
TEST(ChartRedraw, DrawsWhatThinningEveryPointDraws)
{
    for (const double columnTwips : {15.0, 7.5, 400.0}) {
        SCOPED_TRACE(columnTwips);
        RecordingSurface surface(columnTwips);
        const QDateTime start(QDate(2026, 3, 7), QTime(12, 0, 0));
        ChartRun run(surface, start);
        std::mt19937 random(7);
        int second = 0;
        for (int i = 0; i < 6000; ++i) {
            second += i % 997 == 0 ? 0 : static_cast<int>(random() % 4);  // gaps, and rows on one second
            run.clock.set(start.addSecs(second));
            const int value = 600 + static_cast<int>(random() % 7) * (i % 3 == 0 ? 1 : 30);
            const auto temperature = static_cast<std::int16_t>(200 + random() % 5);
            run.logReading(Reading{MeasureMode::Ph, value,
                                   i % 500 < 250 ? Resolution::Hundredths : Resolution::Tenths, temperature,
                                   Compensation::Automatic,
                                   i % 1000 < 700 ? TempUnit::Celsius : TempUnit::Fahrenheit});
        }
        while (30.0 * run.state.timeScale < second) run.tickAt(start.addSecs(second + 1));
        run.chart.Replot_Log();

        TraceThinner reading(columnTwips);
        TraceThinner temperature(columnTwips);
        const double perSecond = 400.0 / run.state.timeScale;
        for (std::int64_t row = 1; row < run.state.sampleNo; ++row) {
            const Reading r = *run.grid.reading(row);
            const double x = static_cast<float>(
                chartmap::plotLeft + static_cast<double>(r.instant - start.toSecsSinceEpoch()) * perSecond);
            const double y = static_cast<float>(chartmap::phY(r.measure()));
            const double t = static_cast<float>(chartmap::tempY(r.shownTemperature()));
            if (row == 1) {
                reading.add({chartmap::plotLeft, y});
                temperature.add({chartmap::plotLeft, t});
            }
            reading.add({x, y});
            temperature.add({x, t});
        }
        const std::vector<QLineF> readingSegments = reading.finish();
        ASSERT_GT(readingSegments.size(), 50u) << "a run of many columns";
        EXPECT_EQ(surface.segments(red), readingSegments);
        EXPECT_EQ(surface.segments(blue), temperature.finish());
    }
}

// The same with stretches without readings and changes of the interval: the
// redraw breaks its lines exactly where thinning every point with a break at
// each gap (wider than a pixel column) breaks them.
TEST(ChartRedraw, BreaksWhereThinningEveryPointWithItsGapsBreaks)
{
    for (const double columnTwips : {15.0, 0.0}) {
        SCOPED_TRACE(columnTwips);
        RecordingSurface surface(columnTwips);
        const QDateTime start(QDate(2026, 3, 7), QTime(12, 0, 0));
        ChartRun run(surface, start);
        std::mt19937 random(11);
        int second = 5;
        std::vector<double> intervals;  // in use at each row
        for (int i = 0; i < 3000; ++i) {
            if (i % 400 == 399) run.logger.setInterval(i % 800 == 399 ? 20 : 5);
            const int step = random() % 50 == 0 ? 30 + static_cast<int>(random() % 3000)  // a gap
                                                : static_cast<int>(random() % 6);
            second += i == 0 ? 0 : step;
            run.clock.set(start.addSecs(second));
            intervals.push_back(run.state.intervalSeconds);
            run.logPh(600 + static_cast<int>(random() % 50), static_cast<int>(200 + random() % 5));
        }
        while (30.0 * run.state.timeScale < second) run.tickAt(start.addSecs(second + 1));
        run.chart.Replot_Log();

        TraceThinner reading(columnTwips);
        TraceThinner temperature(columnTwips);
        const double perSecond = 400.0 / run.state.timeScale;
        std::int64_t instantBefore = start.toSecsSinceEpoch();
        double xBefore = chartmap::plotLeft;
        double intervalBefore = 5;
        int gaps = 0;
        for (std::int64_t row = 1; row < run.state.sampleNo; ++row) {
            const Reading r = *run.grid.reading(row);
            const double interval = intervals[static_cast<std::size_t>(row - 1)];
            const double x = static_cast<float>(
                chartmap::plotLeft + static_cast<double>(r.instant - start.toSecsSinceEpoch()) * perSecond);
            const double y = static_cast<float>(chartmap::phY(r.measure()));
            const double t = static_cast<float>(chartmap::tempY(r.shownTemperature()));
            const bool gap =
                gaprule::isGap(static_cast<double>(r.instant - instantBefore), intervalBefore, interval) &&
                x - xBefore >= columnTwips;
            if (row == 1 && !gap) {
                reading.add({chartmap::plotLeft, y});
                temperature.add({chartmap::plotLeft, t});
            }
            if (row > 1 && gap) {
                reading.gap();
                temperature.gap();
                ++gaps;
            }
            reading.add({x, y});
            temperature.add({x, t});
            instantBefore = r.instant;
            xBefore = x;
            intervalBefore = interval;
        }
        ASSERT_GT(gaps, 20) << "a run with many gaps";
        EXPECT_EQ(surface.segments(red), reading.finish());
        EXPECT_EQ(surface.segments(blue), temperature.finish());
    }
}

}  // namespace
