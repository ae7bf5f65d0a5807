// What the Runs window writes of a run: each reading with the digits and the
// temperature unit the meter gave it, the figures two digits finer, and axis
// labels never finer than the readings.

#include "meter/MeasureMode.h"
#include "support/QtPrinters.h"
#include "viewer/AxisTicks.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
const std::int64_t at0 = QDateTime(QDate(2026, 12, 24), QTime(14, 5, 9), QTimeZone(3600)).toSecsSinceEpoch();

JournalRow reading(int sn, double value, int decimals, double celsius, bool fahrenheit)
{
    JournalRow r;
    r.sn = sn;
    r.at = at0 + 5 * (sn - 1);
    r.offset = 3600;
    r.reading = value;
    r.decimals = static_cast<std::uint8_t>(decimals);
    r.temperature = celsius;
    r.fahrenheit = fahrenheit;
    r.compensation = Compensation::Manual;
    return r;
}

struct Shown {
    const char* name;
    MeasureMode mode;
    int decimals;
    TempUnit unit;
    std::vector<double> values;
    const char* min;
    const char* mean;
    const char* first;
    const char* temperature;
    const char* hover;  // the first reading under the pointer
};

TEST(RunTexts, ShowEachReadingAsTheMeterGaveItAndTheFiguresTwoDigitsFiner)
{
    const std::vector<Shown> cases{
        {"pH in tenths, shown in \u00B0F",
         MeasureMode::Ph,
         1,
         TempUnit::Fahrenheit,
         {7.1, 6.9, 7.3},
         "6.9 pH",
         "7.100 pH",
         "7.1 pH at 2026-12-24 14:05:09",
         "77.0 to 80.6 \u00B0F, mean 78.80 \u00B0F",
         "SN 1: 7.1 pH, 77.0 \u00B0F (MTC), 2026-12-24 14:05:09"},
        {"pH in hundredths, shown in \u00B0C",
         MeasureMode::Ph,
         2,
         TempUnit::Celsius,
         {7.12, 6.9, 7.3},
         "6.90 pH",
         "7.1067 pH",
         "7.12 pH at 2026-12-24 14:05:09",
         "25.0 to 27.0 \u00B0C, mean 26.00 \u00B0C",
         "SN 1: 7.12 pH, 25.0 \u00B0C (MTC), 2026-12-24 14:05:09"},
        {"mV",
         MeasureMode::Mv,
         0,
         TempUnit::Celsius,
         {-150, -152, -149},
         "-152 mV",
         "-150.33 mV",
         "-150 mV at 2026-12-24 14:05:09",
         "none",
         "SN 1: -150 mV, 2026-12-24 14:05:09"},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.name);
        RunStatisticsSum sum;
        std::vector<JournalRow> rows;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const bool ph = c.mode == MeasureMode::Ph;
            rows.push_back(reading(static_cast<int>(i) + 1, c.values[i], c.decimals,
                                   ph ? 25.0 + static_cast<double>(i) : NAN, c.unit == TempUnit::Fahrenheit));
            if (!ph) rows.back().compensation.reset();
            sum.add(rows.back());
        }
        const auto texts = runtext::figureTexts(sum.result(), c.mode, c.unit);
        EXPECT_EQ(texts[1], QString::fromUtf8(c.min));
        EXPECT_EQ(texts[3], QString::fromUtf8(c.mean));
        EXPECT_EQ(texts[6], QString::fromUtf8(c.first));
        EXPECT_EQ(texts[9], QString::fromUtf8(c.temperature));
        EXPECT_EQ(runtext::readingText(rows.front(), c.mode), QString::fromUtf8(c.hover));
    }
}

TEST(RunTexts, AMixedRunShowsEachReadingWithItsOwnDigits)
{
    RunStatisticsSum sum;
    sum.add(reading(1, 7.1, 1, 25, false));
    sum.add(reading(2, 7.05, 2, 25, false));
    const RunStatistics s = sum.result();
    EXPECT_EQ(s.decimals, 2);
    const auto texts = runtext::figureTexts(s, MeasureMode::Ph);
    EXPECT_EQ(texts[1], u"7.05 pH"_qs);
    EXPECT_TRUE(texts[6].startsWith(u"7.1 pH at"_qs)) << texts[6].toStdString();
    EXPECT_TRUE(texts[7].startsWith(u"7.05 pH at"_qs)) << texts[7].toStdString();
}

struct Ticks {
    const char* name;
    double low, high;
    int count, decimals;
    double step;
    int labelDecimals;
};

TEST(AxisTicks, NeverLabelADigitTheReadingsDoNotHave)
{
    const std::vector<Ticks> cases{
        {"tenths of pH over a few hundredths", 7.00, 7.06, 6, 1, 0.1, 1},
        {"hundredths of pH over a few hundredths", 7.00, 7.06, 6, 2, 0.01, 2},
        {"tenths of pH over two pH", 6.0, 8.0, 5, 1, 0.5, 1},
        {"millivolts over three", -151, -148, 6, 0, 1, 0},
        {"millivolts over four thousand", -2000, 2000, 8, 0, 500, 0},
    };
    for (const Ticks& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisTicks t = axisTicks(c.low, c.high, c.count, c.decimals);
        EXPECT_DOUBLE_EQ(t.step, c.step);
        EXPECT_EQ(t.decimals, c.labelDecimals);
        ASSERT_FALSE(t.values.empty());
        EXPECT_GE(t.values.front(), c.low - 1e-9);
        EXPECT_LE(t.values.back(), c.high + 1e-9);
        for (std::size_t i = 1; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i] - t.values[i - 1], t.step, 1e-9);
    }
    EXPECT_TRUE(axisTicks(7, 7, 5, 2).values.empty()) << "no range, no labels";
}
}  // namespace
