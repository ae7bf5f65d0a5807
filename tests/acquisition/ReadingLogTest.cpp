#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/ReadingText.h"
#include "base/WindowState.h"
#include "meter/MeasureMode.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/ReadingPrinter.h"

#include <gtest/gtest.h>

namespace {

using enum MeasureMode;
using enum Resolution;
using enum Compensation;
using enum TempUnit;

struct CellCase {
    MeasureMode mode;
    int value;
    Resolution resolution;
    int tempValue;
    TempUnit unit;
    Compensation compensation;
    const char16_t* measure;
    const char16_t* temp;
    double number;       // what the chart draws of Measure
    double temperature;  // and of Temp
};

Reading readingOf(const CellCase& c)
{
    Reading r;
    r.mode = c.mode;
    r.value = c.value;
    r.resolution = c.resolution;
    r.tempValue = static_cast<std::int16_t>(c.tempValue);
    r.unit = c.unit;
    r.compensation = c.compensation;
    return r;
}

// The cells' texts and the numbers the chart draws, which are the numbers the
// texts begin with.
TEST(ReadingLogTexts, MeasureAndTempCells)
{
    const CellCase cases[] = {
        {Ph, 700, Hundredths, 250, Celsius, Automatic, u"7.00 pH", u"25.0°C(ATC)", 7, 25},
        {Ph, 700, Tenths, 250, Fahrenheit, Manual, u"70.0 pH", u"77.0°F(MTC)", 70, 77},
        {Ph, 41, Tenths, 250, Fahrenheit, Manual, u"4.1 pH", u"77.0°F(MTC)", 4.1, 77},
        {Ph, -5, Tenths, -47, Celsius, Automatic, u"-0.5 pH", u"-4.7°C(ATC)", -0.5, -4.7},
        {Ph, -5, Hundredths, 2000, Fahrenheit, Automatic, u"-0.05 pH", u"392.0°F(ATC)", -0.05, 392},
        {Ph, 8192, Tenths, 0, Fahrenheit, Automatic, u"819.2 pH", u"32.0°F(ATC)", 819.2, 32},
        {Ph, 0, Hundredths, -178, Fahrenheit, Automatic, u"0.00 pH", u"0.0°F(ATC)", 0,
         0},  // -0.04 F shows without a sign
        {Ph, 1, Hundredths, -32768, Fahrenheit, Automatic, u"0.01 pH", u"-5866.2°F(ATC)", 0.01, -5866.2},
        {Mv, 0, Tenths, 0, Fahrenheit, Automatic, u"0 mV", nullptr, 0, 0},
        {Mv, -150, Tenths, 0, Fahrenheit, Automatic, u"-150 mV", nullptr, -150, 0},
        {Mv, -2000, Hundredths, 0, Fahrenheit, Automatic, u"-2000 mV", nullptr, -2000,
         0},  // the resolution bit means nothing in mV
    };
    for (const CellCase& c : cases) {
        const Reading r = readingOf(c);
        EXPECT_EQ(logtext::measureText(r), QString::fromUtf16(c.measure));
        EXPECT_EQ(r.measure(), c.number) << c.value;
        if (c.temp) {
            EXPECT_EQ(logtext::tempText(r), QString::fromUtf16(c.temp));
            EXPECT_EQ(r.shownTemperature(), c.temperature) << c.tempValue;
        }
    }
}

class ReadingLogTest : public ::testing::Test {
protected:
    void SetUp() override { log.start(); }
    // As a sampling moment logs the decoded reading: into the window state, then its row at the clock's time.
    void logReading(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            applyReading(state, next);
            log.writeRow(clock.now());
            log.advance();
        }
    }
    WindowState state;
    Reading next;  // what the decoder gives
    LogGrid grid;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))};
    ReadingLog log{state, grid};
};

TEST_F(ReadingLogTest, PhLayoutAndRow)
{
    EXPECT_EQ(grid.columns(), 5);
    const int widths[] = {1000, 1500, 1600, 1600, 1600};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.columnWidth(c), widths[c]);
    next = readingOf({Ph, 700, Hundredths, 250, Celsius, Automatic, nullptr, nullptr, 0, 0});
    logReading();
    const QStringList row{u"1"_qs, u"03-07"_qs, u"14:05:09"_qs, u"7.00 pH"_qs, u"25.0°C(ATC)"_qs};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.text(1, c), row[c]);
    const QStringList heads{u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.text(0, c), heads[c]);
    EXPECT_EQ(state.sampleNo, 2);
}

TEST_F(ReadingLogTest, MvLayoutHasFourColumnsOfTheSameTotalWidth)
{
    state.measureMode = modeNumber(Mv);
    log.reset();
    EXPECT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2) + grid.columnWidth(3),
              1000 + 1500 + 3 * 1600);
    EXPECT_EQ(grid.columnWidth(3), 2100);
    next = readingOf({Mv, -150, Tenths, 0, Fahrenheit, Automatic, nullptr, nullptr, 0, 0});
    logReading();
    EXPECT_EQ(grid.text(1, 3), u"-150 mV");
}

TEST_F(ReadingLogTest, DateAndTimeComeFromOneClockReadingAtMidnight)
{
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    logReading();
    EXPECT_EQ(grid.text(1, 1), u"12-31");
    EXPECT_EQ(grid.text(1, 2), u"23:59:59");
}

TEST_F(ReadingLogTest, GrowsAndScrollsFromTheTenthReading)
{
    logReading(9);
    EXPECT_EQ(grid.rows(), 12);
    EXPECT_EQ(grid.topRow(), 1);
    logReading();
    EXPECT_EQ(grid.rows(), 13);
    EXPECT_EQ(grid.topRow(), 2);
    logReading(5);
    EXPECT_EQ(grid.rows(), 18);   // n + 3 rows after n >= 10 readings
    EXPECT_EQ(grid.topRow(), 7);  // n - 8
    EXPECT_EQ(grid.text(15, 0), u"15");
    EXPECT_EQ(grid.text(16, 0), QString());
}

TEST_F(ReadingLogTest, ResetAfterFifteenReadingsKeepsTheRowsAndStartsAtRowOne)
{
    logReading(15);
    state.measureMode = modeNumber(Mv);
    log.reset();
    EXPECT_EQ(state.sampleNo, 1);
    EXPECT_EQ(grid.rows(), 18);
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_EQ(grid.text(0, 3), u"Measure");
    for (int r = 1; r < 18; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.text(r, c), QString());
    logReading();
    EXPECT_EQ(grid.text(1, 0), u"1");
}

}  // namespace

namespace {

// The run's time line under a clock that steps: the Time cells show the clock,
// the readings' time line never runs back and keep the clock's pace.
TEST_F(ReadingLogTest, ReadingsKeepTheRunsTimeLineWhenTheClockSteps)
{
    const QDateTime start = clock.now();
    const auto instant = [&](std::int64_t row) {
        return grid.reading(row)->instant - start.toSecsSinceEpoch();
    };
    logReading();  // 14:05:09
    clock.advance(5);
    logReading();
    clock.advance(-3600 + 5);  // the system clock is put back an hour
    logReading();
    EXPECT_EQ(grid.text(3, 2), u"13:05:19") << "the Time cell shows the clock";
    EXPECT_EQ(instant(3), 5) << "the row after the step lands on the one before";
    clock.advance(5);
    logReading();
    EXPECT_EQ(instant(4), 10) << "then the time line goes on at the clock's pace";
    clock.advance(86400);  // forward a day: taken as time that went by
    logReading();
    EXPECT_EQ(instant(5), 10 + 86400);
    EXPECT_EQ(grid.text(5, 1), u"03-08");

    // A new run starts its time line at the clock again.
    log.reset();
    logReading();
    EXPECT_EQ(grid.reading(1)->instant, clock.now().toSecsSinceEpoch());
}

}  // namespace
