#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/WindowState.h"
#include "chart/ClockText.h"
#include "meter/MeasureMode.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct CellCase {
    int measureMode, phValue, mvValue, hundredths, tempValue, celsius, manual;
    const char16_t* measure;
    const char16_t* temp;
};

// The window state as the decoder leaves it for the case's reading.
WindowState stateOf(const CellCase& c)
{
    WindowState s;
    s.measureMode = c.measureMode;
    s.phValue = c.phValue;
    s.mvValue = c.mvValue;
    s.hundredthsFlag = static_cast<std::uint8_t>(c.hundredths);
    s.tempValue = static_cast<std::int16_t>(c.tempValue);
    s.celsiusFlag = c.celsius;
    s.manualCompFlag = c.manual;
    return s;
}

TEST(ReadingLogTexts, MeasureAndTempCells)
{
    const CellCase cases[] = {
        {0, 700, 0, 1, 250, 1, 0, u"7.00 pH", u"25.0°C(ATC)"},
        {0, 700, 0, 0, 250, 0, 1, u"70.0 pH", u"77.0°F(MTC)"},
        {0, 41, 0, 0, 250, 0, 1, u"4.1 pH", u"77.0°F(MTC)"},
        {0, -5, 0, 0, -47, 1, 0, u"-0.5 pH", u"-4.7°C(ATC)"},
        {0, -5, 0, 1, 2000, 0, 0, u"-0.05 pH", u"392.0°F(ATC)"},
        {0, 8192, 0, 0, 0, 0, 0, u"819.2 pH", u"32.0°F(ATC)"},
        {0, 0, 0, 1, -178, 0, 0, u"0.00 pH", u"0.0°F(ATC)"},  // -0.04 F shows without a sign
        {1, 0, 0, 0, 0, 0, 0, u"0 mV", nullptr},
        {1, 0, -150, 0, 0, 0, 0, u"-150 mV", nullptr},
        {1, 0, -2000, 0, 0, 0, 0, u"-2000 mV", nullptr},
    };
    for (const CellCase& c : cases) {
        const WindowState s = stateOf(c);
        EXPECT_EQ(logtext::measureText(s), QString::fromUtf16(c.measure));
        if (c.temp) {
            EXPECT_EQ(logtext::tempText(s), QString::fromUtf16(c.temp));
        }
    }
}

// The record beside a row holds the very numbers its Measure and Temp cells
// begin with, for every kind of reading the cells show.
TEST(ReadingLogRecords, HoldTheNumbersTheCellsBeginWith)
{
    const CellCase cases[] = {
        {0, 700, 0, 1, 250, 1, 0, nullptr, nullptr},  {0, 703, 0, 1, 251, 0, 1, nullptr, nullptr},
        {0, 41, 0, 0, 250, 0, 1, nullptr, nullptr},   {0, -5, 0, 0, -47, 1, 0, nullptr, nullptr},
        {0, -5, 0, 1, 2000, 0, 0, nullptr, nullptr},  {0, 8192, 0, 0, 0, 0, 0, nullptr, nullptr},
        {0, 0, 0, 1, -178, 0, 0, nullptr, nullptr},   {0, 1399, 0, 1, 32767, 0, 0, nullptr, nullptr},
        {0, 1, 0, 1, -32768, 0, 0, nullptr, nullptr}, {1, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
        {1, 0, -150, 0, 0, 0, 0, nullptr, nullptr},   {1, 0, 1999, 0, 0, 0, 0, nullptr, nullptr},
    };
    for (const CellCase& c : cases) {
        WindowState state = stateOf(c);
        state.sampleNo = 1;
        LogGrid grid;
        FakeClock clock;
        ReadingLog log(state, grid, clock);
        log.layOut();
        log.writeRow();
        const auto record = grid.record(1);
        ASSERT_TRUE(record.has_value());
        const QString measure = grid.TextMatrix(1, 3);
        EXPECT_EQ(record->reading(), clocktext::leadingNumber(measure)) << measure.toStdString();
        if (c.measureMode == 0) {
            const QString temp = grid.TextMatrix(1, 4);
            EXPECT_EQ(record->temperature(), clocktext::leadingNumber(temp)) << temp.toStdString();
        } else {
            EXPECT_FALSE(record->hasTemperature);
        }
        EXPECT_EQ(record->instant, clock.now().toSecsSinceEpoch());
    }
}

class ReadingLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.sampleNo = 1;
        log.layOut();
    }
    void logReading(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            log.writeRow();
            log.advance();
        }
    }
    WindowState state;
    LogGrid grid;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))};
    ReadingLog log{state, grid, clock};
};

TEST_F(ReadingLogTest, PhLayoutAndRow)
{
    EXPECT_EQ(grid.Cols(), 5);
    const int widths[] = {1000, 1500, 1600, 1600, 1600};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.ColWidth(c), widths[c]);
    state.phValue = 700;
    state.hundredthsFlag = 1;
    state.tempValue = 250;
    state.celsiusFlag = 1;
    logReading();
    const QStringList row{u"1"_qs, u"03-07"_qs, u"14:05:09"_qs, u"7.00 pH"_qs, u"25.0°C(ATC)"_qs};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.TextMatrix(1, c), row[c]);
    const QStringList heads{u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.TextMatrix(0, c), heads[c]);
    EXPECT_EQ(state.sampleNo, 2);
}

TEST_F(ReadingLogTest, MvLayoutHasFourColumnsOfTheSameTotalWidth)
{
    state.measureMode = mvMode;
    log.reset();
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.ColWidth(0) + grid.ColWidth(1) + grid.ColWidth(2) + grid.ColWidth(3),
              1000 + 1500 + 3 * 1600);
    EXPECT_EQ(grid.ColWidth(3), 2100);
    state.mvValue = -150;
    logReading();
    EXPECT_EQ(grid.TextMatrix(1, 3), u"-150 mV");
}

TEST_F(ReadingLogTest, DateAndTimeComeFromOneClockReadingAtMidnight)
{
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    logReading();
    EXPECT_EQ(grid.TextMatrix(1, 1), u"12-31");
    EXPECT_EQ(grid.TextMatrix(1, 2), u"23:59:59");
}

TEST_F(ReadingLogTest, GrowsAndScrollsFromTheTenthReading)
{
    logReading(9);
    EXPECT_EQ(grid.Rows(), 12);
    EXPECT_EQ(grid.TopRow(), 1);
    logReading();
    EXPECT_EQ(grid.Rows(), 13);
    EXPECT_EQ(grid.TopRow(), 2);
    logReading(5);
    EXPECT_EQ(grid.Rows(), 18);   // n + 3 rows after n >= 10 readings
    EXPECT_EQ(grid.TopRow(), 7);  // n - 8
    EXPECT_EQ(grid.TextMatrix(15, 0), u"15");
    EXPECT_EQ(grid.TextMatrix(16, 0), QString());
}

TEST_F(ReadingLogTest, ResetAfterFifteenReadingsKeepsTheRowsAndStartsAtRowOne)
{
    logReading(15);
    state.measureMode = mvMode;
    state.sampleNo = 1;
    log.reset();
    EXPECT_EQ(grid.Rows(), 18);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 3), u"Measure");
    for (int r = 1; r < 18; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.TextMatrix(r, c), QString());
    logReading();
    EXPECT_EQ(grid.TextMatrix(1, 0), u"1");
}

}  // namespace

namespace {

// The run's time line under a clock that steps: the Time cells show the clock,
// the records never run back and keep the clock's pace.
TEST_F(ReadingLogTest, RecordsKeepTheRunsTimeLineWhenTheClockSteps)
{
    const QDateTime start = clock.now();
    const auto instant = [&](std::int64_t row) {
        return grid.record(row)->instant - start.toSecsSinceEpoch();
    };
    logReading();  // 14:05:09
    clock.advance(5);
    logReading();
    clock.advance(-3600 + 5);  // the system clock is put back an hour
    logReading();
    EXPECT_EQ(grid.TextMatrix(3, 2), u"13:05:19") << "the Time cell shows the clock";
    EXPECT_EQ(instant(3), 5) << "the row after the step lands on the one before";
    clock.advance(5);
    logReading();
    EXPECT_EQ(instant(4), 10) << "then the time line goes on at the clock's pace";
    clock.advance(86400);  // forward a day: taken as time that went by
    logReading();
    EXPECT_EQ(instant(5), 10 + 86400);
    EXPECT_EQ(grid.TextMatrix(5, 1), u"03-08");

    // A new run starts its time line at the clock again.
    state.sampleNo = 1;
    log.reset();
    logReading();
    EXPECT_EQ(grid.record(1)->instant, clock.now().toSecsSinceEpoch());
}

}  // namespace
