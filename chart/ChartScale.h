#pragma once
// The chart's labels and axes that change at run time: Draw_Scale writes the
// seven time labels from timeText, the chart's start and timeScale and the
// value axis for measureMode; Show_Temp_Axis shows the temperature axis in pH
// mode only.

#include <QDateTime>

class ChartSurface;
struct WindowState;

class ChartScale {
public:
    ChartScale(WindowState& state, ChartSurface& surface);

    // The instant at the chart's left edge, which the labels count from.
    void setStart(const QDateTime& start) { start_ = start; }

    // timeText holds the clock text of the chart's start, which label 0 shows.
    // Leaves the last label's text in timeText.
    void Draw_Scale();
    void Show_Temp_Axis();

private:
    WindowState& state_;
    ChartSurface& surface_;
    QDateTime start_;
};
