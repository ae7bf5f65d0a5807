#include "RecordingSurface.h"
#include "base/WindowState.h"
#include "chart/ChartScale.h"
#include "chart/ClockText.h"
#include "meter/MeasureMode.h"
#include "support/CaseName.h"
#include "support/QtPrinters.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Labels = std::array<const char16_t*, 7>;

class Scale : public ::testing::Test {
protected:
    // The chart starts on 7 March 2026 at the text's time of day (a time past
    // 23:59:59 is on the day after), local time.
    static QDateTime startAt(const char16_t* start)
    {
        const clocktext::ClockResult parsed = clocktext::parseClockText(QStringView(start));
        return QDateTime(QDate(2026, 3, 7), QTime(0, 0))
            .addSecs(static_cast<qint64>(parsed.parts.clockSeconds));
    }
    std::array<QString, 7> drawTimeLabels(const char16_t* start, std::int32_t timeScale)
    {
        return drawTimeLabels(start, startAt(start), timeScale);
    }
    std::array<QString, 7> drawTimeLabels(const char16_t* text, const QDateTime& start,
                                          std::int32_t timeScale)
    {
        state.timeScale = timeScale;
        scale.Draw_Scale(start, QString::fromUtf16(text));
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
    RecordingSurface surface;
    ChartScale scale{state, surface};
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
        // Past a day of span: the day counted from the start's and the time to the minute.
        LabelCase{
            u"12:00:00",
            4096,
            {u"12:00:00", u"d0 17:41", u"d0 23:22", u"d1 05:04", u"d1 10:45", u"d1 16:26", u"d1 22:08"}},
        LabelCase{
            u"12:00:00",
            1 << 15,
            {u"12:00:00", u"d2 09:30", u"d4 07:01", u"d6 04:32", u"d8 02:02", u"d9 23:33", u"d11 21:04"}}),
    casename::Printed());

// However far apart the labels are, each one shows the day and time at its
// tick, and each reads later than the one before.
TEST_F(Scale, EveryLabelShowsTheDayAndTimeAtItsTickReadingForward)
{
    const QDateTime start = startAt(u"12:34:56");
    for (int k = 0; k <= 30; ++k) {
        const std::int32_t timeScale = std::int32_t{1} << k;
        const auto texts = drawTimeLabels(u"12:34:56", timeScale);
        const bool days = 30.0 * timeScale > 86400;
        std::int64_t before = -1;
        for (int i = 1; i < 7; ++i) {
            const QDateTime at = start.addSecs(std::int64_t{5} * timeScale * i);
            std::int64_t shown = 0;  // seconds from the start day's midnight, as the label reads
            if (days) {
                const QStringList parts = texts[i].split(u' ');
                ASSERT_EQ(parts.size(), 2) << texts[i].toStdString();
                ASSERT_TRUE(parts[0].startsWith(u'd'));
                const QTime time = QTime::fromString(parts[1], u"HH:mm"_qs);
                ASSERT_TRUE(time.isValid()) << texts[i].toStdString();
                shown = parts[0].sliced(1).toLongLong() * 86400 + time.msecsSinceStartOfDay() / 1000;
                EXPECT_EQ(shown, start.date().daysTo(at.date()) * 86400 + at.time().hour() * 3600 +
                                     at.time().minute() * 60)
                    << "timeScale " << timeScale << " label " << i;
            } else {
                const clocktext::ClockResult parsed = clocktext::parseClockText(texts[i]);
                ASSERT_TRUE(parsed.ok()) << texts[i].toStdString();
                EXPECT_EQ(
                    std::fmod(parsed.parts.hours * 3600 + parsed.parts.minutes * 60 + parsed.parts.seconds,
                              86400),
                    at.time().msecsSinceStartOfDay() / 1000)
                    << "timeScale " << timeScale << " label " << i << " " << texts[i].toStdString();
                shown = static_cast<std::int64_t>(at.toSecsSinceEpoch() - start.toSecsSinceEpoch());
            }
            EXPECT_GT(shown, before) << "timeScale " << timeScale << " label " << i;
            before = shown;
        }
    }
}

TEST_F(Scale, ValueAxisFollowsTheMode)
{
    state.measureMode = modeNumber(MeasureMode::Mv);
    drawTimeLabels(u"12:00:00", 1);
    const std::array<const char16_t*, 5> mv{u"-2000", u"-1000", u"0", u"1000", u"2000"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(surface.text(ChartElement::lblSY, i), QString::fromUtf16(mv[i]));
    EXPECT_EQ(surface.text(ChartElement::lblUT, 0), u"mV");

    state.measureMode = modeNumber(MeasureMode::Ph);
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
    for (const MeasureMode mode : {MeasureMode::Mv, MeasureMode::Ph}) {
        state.measureMode = modeNumber(mode);
        scale.Show_Temp_Axis();
        for (const Element& e : all) {
            for (int i = 0; i < elementCount(e.element); ++i) {
                const bool shown = mode == MeasureMode::Ph || !e.temperature;
                EXPECT_EQ(surface.visible(e.element, i), shown)
                    << "mode " << modeNumber(mode) << " element " << static_cast<int>(e.element) << " index "
                    << i;
            }
        }
    }
}

TEST_F(Scale, FirstLabelIsTheCallersTextOfTheStart)
{
    for (const std::int32_t timeScale : {1, 4096, 1 << 30}) {
        EXPECT_EQ(drawTimeLabels(u"09:05:00", timeScale)[0], u"09:05:00");
        EXPECT_EQ(drawTimeLabels(u"9:05:00", timeScale)[0], u"9:05:00");
    }
}

}  // namespace
