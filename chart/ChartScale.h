#pragma once
// The chart's labels and axes that change at run time: Draw_Scale writes the
// seven time labels from the chart's start (startSeconds, and the instant it
// stands for) and timeScale, and the value axis for measureMode;
// Show_Temp_Axis shows the temperature axis in pH mode only.

#include <QDateTime>
#include <QString>

class ChartSurface;
struct WindowState;

class ChartScale {
public:
    ChartScale(WindowState& state, ChartSurface& surface);

    // Label 0 shows `first`, the start's clock text; the others count on from
    // `start`, the instant at the chart's left edge.
    void Draw_Scale(const QDateTime& start, const QString& first);
    void Show_Temp_Axis();

private:
    WindowState& state_;
    ChartSurface& surface_;
};
