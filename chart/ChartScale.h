#pragma once
// The chart's labels and axes that change at run time: Draw_Scale writes the
// seven time labels from timeText and timeScale and the value axis for
// measureMode; Show_Temp_Axis shows the temperature axis in pH mode only.

class ChartSurface;
class ClockConversions;
struct WindowState;

class ChartScale {
public:
    ChartScale(WindowState& state, ClockConversions& conversions, ChartSurface& surface);

    // timeText holds the clock text of the chart's start. Uses clockSeconds and
    // timeText as working storage and leaves the last label's text in timeText.
    void Draw_Scale();
    void Show_Temp_Axis();

private:
    WindowState& state_;
    ClockConversions& conversions_;
    ChartSurface& surface_;
};
