#include "RecordingSurface.h"
#include "base/WindowState.h"
#include "chart/ChartScale.h"
#include "chart/ClockConversions.h"
#include "chart/ClockText.h"
#include "meter/MeasureMode.h"
#include "support/QtPrinters.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Labels = std::array<const char16_t*, 7>;

class Scale : public ::testing::Test {
protected:
    std::array<QString, 7> drawTimeLabels(const char16_t* start, std::int32_t timeScale)
    {
        state.timeText = QString::fromUtf16(start);
        state.timeScale = timeScale;
        scale.Draw_Scale();
        std::array<QString, 7> texts;
        for (int i = 0; i < 7; ++i) texts[i] = surface.text(ChartElement::lblSX, i);
        return texts;
    }
    static std::array<QString, 7> expected(const Labels& labels)
    {
        std::array<QString, 7> texts;
        for (int i = 0; i < 7; ++i) texts[i] = QString::fromUtf16(labels[i]);
        return texts;
    }

    WindowState state;
    ClockConversions conversions{state};
    RecordingSurface surface;
    ChartScale scale{state, conversions, surface};
};

struct LabelCase {
    const char16_t* start;
    std::int32_t timeScale;
    Labels labels;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.start).toStdString() << " x" << c.timeScale;
}

class TimeLabels : public Scale, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(TimeLabels, StepOnFromTheStart)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(drawTimeLabels(c.start, c.timeScale), expected(c.labels));
    // The last label's text is left in timeText.
    EXPECT_EQ(state.timeText, QString::fromUtf16(c.labels[6]));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TimeLabels,
    ::testing::Values(
        // Start-up's clock text has two-digit hours; later labels do not.
        LabelCase{u"09:05:00",
                  1,
                  {u"09:05:00", u"9:05:05", u"9:05:10", u"9:05:15", u"9:05:20", u"9:05:25", u"9:05:30"}},
        LabelCase{
            u"12:00:00",
            2,
            {u"12:00:00", u"12:00:10", u"12:00:20", u"12:00:30", u"12:00:40", u"12:00:50", u"12:01:00"}},
        // The first label past midnight reads hour 24, the next ones go on from 0.
        LabelCase{u"23:59:50",
                  1,
                  {u"23:59:50", u"23:59:55", u"24:00:00", u"0:00:05", u"0:00:10", u"0:00:15", u"0:00:20"}},
        LabelCase{u"0:00:00",
                  1024,
                  {u"0:00:00", u"1:25:20", u"2:50:40", u"4:16:00", u"5:41:20", u"7:06:40", u"8:32:00"}},
        // Past 2048 the span goes on doubling.
        LabelCase{
            u"12:00:00",
            4096,
            {u"12:00:00", u"17:41:20", u"23:22:40", u"29:04:00", u"10:45:20", u"16:26:40", u"22:08:00"}},
        // A start on the day before (a reset just after midnight).
        LabelCase{u"23:59:57",
                  1,
                  {u"23:59:57", u"24:00:02", u"0:00:07", u"0:00:12", u"0:00:17", u"0:00:22", u"0:00:27"}}));

// However far apart the labels are, each one shows the time of day at its tick.
TEST_F(Scale, EveryLabelShowsTheTimeOfDayAtItsTick)
{
    const double start = 12 * 3600 + 34 * 60 + 56;
    for (int k = 0; k <= 30; ++k) {
        const std::int32_t timeScale = std::int32_t{1} << k;
        const auto texts = drawTimeLabels(u"12:34:56", timeScale);
        for (int i = 1; i < 7; ++i) {
            const clocktext::ClockResult shown = clocktext::parseClockText(texts[i]);
            ASSERT_TRUE(shown.ok()) << texts[i].toStdString();
            const double shownOfDay =
                std::fmod(shown.parts.hours * 3600 + shown.parts.minutes * 60 + shown.parts.seconds, 86400);
            const double trueOfDay = std::fmod(start + 5.0 * timeScale * i, 86400);
            EXPECT_EQ(shownOfDay, trueOfDay)
                << "timeScale " << timeScale << " label " << i << " " << texts[i].toStdString();
        }
    }
}

TEST_F(Scale, ValueAxisFollowsTheMode)
{
    state.measureMode = mvMode;
    drawTimeLabels(u"12:00:00", 1);
    const std::array<const char16_t*, 5> mv{u"-2000", u"-1000", u"0", u"1000", u"2000"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(surface.text(ChartElement::lblSY, i), QString::fromUtf16(mv[i]));
    EXPECT_EQ(surface.text(ChartElement::lblUT, 0), u"mV");

    state.measureMode = phMode;
    drawTimeLabels(u"12:00:00", 1);
    const std::array<const char16_t*, 5> ph{u"-1.00", u"3.00", u"7.00", u"11.00", u"15.00"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(surface.text(ChartElement::lblSY, i), QString::fromUtf16(ph[i]));
    EXPECT_EQ(surface.text(ChartElement::lblUT, 0), u"pH");
}

TEST_F(Scale, TemperatureAxisShowsInPhModeOnly)
{
    struct Element {
        ChartElement element;
        bool temperature;
    };
    const std::array<Element, 10> all{{{ChartElement::lblNTC, true},
                                       {ChartElement::lineNTC, true},
                                       {ChartElement::Line1, true},
                                       {ChartElement::Line3, true},
                                       {ChartElement::Line2, false},
                                       {ChartElement::lineSY, false},
                                       {ChartElement::lineSX, false},
                                       {ChartElement::lblSY, false},
                                       {ChartElement::lblUT, false},
                                       {ChartElement::lblSX, false}}};
    for (const int mode : {mvMode, phMode}) {
        state.measureMode = mode;
        scale.Show_Temp_Axis();
        for (const Element& e : all) {
            for (int i = 0; i < elementCount(e.element); ++i) {
                const bool shown = mode == phMode || !e.temperature;
                EXPECT_EQ(surface.visible(e.element, i), shown)
                    << "mode " << mode << " element " << static_cast<int>(e.element) << " index " << i;
            }
        }
    }
}

TEST_F(Scale, MalformedStartTextGoesToTheCaller)
{
    state.timeText = u"noon"_qs;
    state.timeScale = 1;
    EXPECT_THROW(scale.Draw_Scale(), std::invalid_argument);
}

}  // namespace
