#include "chart/ChartScale.h"

#include "base/WindowState.h"
#include "chart/ChartSurface.h"
#include "chart/ClockConversions.h"
#include "chart/ClockText.h"
#include "meter/MeasureMode.h"

#include <array>
#include <cmath>

namespace {
constexpr std::array<const char16_t*, 5> phLevels{u"-1.00", u"3.00", u"7.00", u"11.00", u"15.00"};
constexpr std::array<const char16_t*, 5> mvLevels{u"-2000", u"-1000", u"0", u"1000", u"2000"};
}  // namespace

ChartScale::ChartScale(WindowState& state, ClockConversions& conversions, ChartSurface& surface)
    : state_(state), conversions_(conversions), surface_(surface)
{
}

void ChartScale::Draw_Scale()
{
    surface_.setLabelText(ChartElement::lblSX, 0, state_.timeText);
    // Each label steps on from the text of the one before, so the first label
    // past midnight reads hour 24 and the next ones start again from 0.
    const double step = 5.0 * state_.timeScale;
    for (int i = 1; i < elementCount(ChartElement::lblSX); ++i) {
        conversions_.Time_Long();
        // Labels more than a day apart (week-long runs) step from the previous
        // label's time of day; for shorter steps this changes nothing.
        state_.clockSeconds = std::fmod(state_.clockSeconds, secondsPerDay) + step;
        conversions_.Long_Time();
        surface_.setLabelText(ChartElement::lblSX, i, state_.timeText);
    }

    const bool ph = state_.measureMode == phMode;
    const auto& levels = ph ? phLevels : mvLevels;
    for (int i = 0; i < elementCount(ChartElement::lblSY); ++i)
        surface_.setLabelText(ChartElement::lblSY, i, QString::fromUtf16(levels[i]));
    surface_.setLabelText(ChartElement::lblUT, 0, ph ? u"pH"_qs : u"mV"_qs);
}

void ChartScale::Show_Temp_Axis()
{
    const bool visible = state_.measureMode == phMode;
    for (int i = 0; i < elementCount(ChartElement::lblNTC); ++i)
        surface_.setElementVisible(ChartElement::lblNTC, i, visible);
    for (int i = 0; i < elementCount(ChartElement::lineNTC); ++i)
        surface_.setElementVisible(ChartElement::lineNTC, i, visible);
    surface_.setElementVisible(ChartElement::Line1, 0, visible);
    surface_.setElementVisible(ChartElement::Line3, 0, visible);
}
