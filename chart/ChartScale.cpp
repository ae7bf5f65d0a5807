#include "chart/ChartScale.h"

#include "base/WindowState.h"
#include "chart/ChartSurface.h"
#include "chart/TimeLabels.h"
#include "meter/MeasureMode.h"

#include <array>

namespace {
constexpr std::array<const char16_t*, 5> phLevels{u"-1.00", u"3.00", u"7.00", u"11.00", u"15.00"};
constexpr std::array<const char16_t*, 5> mvLevels{u"-2000", u"-1000", u"0", u"1000", u"2000"};
}  // namespace

ChartScale::ChartScale(WindowState& state, ChartSurface& surface) : state_(state), surface_(surface) {}

void ChartScale::Draw_Scale(const QDateTime& start, const QString& first)
{
    const auto labels = timelabels::timeLabels(first, start, state_.timeScale);
    for (int i = 0; i < elementCount(ChartElement::lblSX); ++i)
        surface_.setLabelText(ChartElement::lblSX, i, labels[static_cast<std::size_t>(i)]);

    const bool ph = modeOf(state_.measureMode) == MeasureMode::Ph;
    const auto& levels = ph ? phLevels : mvLevels;
    for (int i = 0; i < elementCount(ChartElement::lblSY); ++i)
        surface_.setLabelText(ChartElement::lblSY, i, QString::fromUtf16(levels[i]));
    surface_.setLabelText(ChartElement::lblUT, 0, ph ? u"pH"_qs : u"mV"_qs);
}

void ChartScale::Show_Temp_Axis()
{
    const bool visible = modeOf(state_.measureMode) == MeasureMode::Ph;
    for (int i = 0; i < elementCount(ChartElement::lblNTC); ++i)
        surface_.setElementVisible(ChartElement::lblNTC, i, visible);
    for (int i = 0; i < elementCount(ChartElement::lineNTC); ++i)
        surface_.setElementVisible(ChartElement::lineNTC, i, visible);
    surface_.setElementVisible(ChartElement::Line1, 0, visible);
    surface_.setElementVisible(ChartElement::Line3, 0, visible);
}
