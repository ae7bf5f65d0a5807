#pragma once
// The chart's labels and axes that change at run time: Draw_Scale writes the
// seven time labels from the chart's start and timeScale and the value axis
// for measureMode; Show_Temp_Axis shows the temperature axis in pH mode only.

#include <QDateTime>
#include <QString>

class ChartSurface;
struct WindowState;

class ChartScale {
public:
    ChartScale(WindowState& state, ChartSurface& surface);

    // The instant at the chart's left edge, which the labels count from.
    void setStart(const QDateTime& start) { start_ = start; }

    // Label 0 shows startText, the clock text of the start; the others count on from start.
    void Draw_Scale(const QString& startText);
    void Show_Temp_Axis();

private:
    WindowState& state_;
    ChartSurface& surface_;
    QDateTime start_;
};
