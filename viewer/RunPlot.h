#pragma once
// Draws a run's chart with any painter: on the Runs window's chart and on the
// report's pages alike. The reading in red against an axis fitted to what is in
// view (or the meter's full range), the temperature in blue on its own axis,
// the limits in force as dashed lines, time on a clock axis with the date under
// the first label of each day; a step longer than the gap is a break. It costs
// the plot's columns, not the run's rows (RunTrace).

#include "viewer/GapRule.h"
#include "viewer/JournalReader.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <vector>

class QPainter;

// How the chart looks on its device.
struct PlotLook {
    QColor frame{160, 160, 160};
    QColor grid{210, 210, 210};
    QColor text{0, 0, 0};
    QFont font;
    double unit = 1;         // device units a screen pixel stands for: margins, pens and dots scale with it
    double pixelRatio = 1;   // device pixels per unit, the columns the traces are thinned on
    bool antialias = false;  // the traces' lines
};

// A limit in force over a stretch of the run's time line.
struct PlotLimit {
    double from = 0, to = 0;  // seconds on the time line
    double value = 0;
};

struct PlotView {
    double from = 0, to = 1;  // the time line at the plot's edges, seconds since the epoch
    GapRule gap;              // when a step breaks the trace
    bool fullRange = false;   // the meter's whole range instead of the fitted axis
    std::vector<PlotLimit> limits;
};

// Where the plot put the run: its area, the time line across it and the
// reading's axis up it.
struct PlotMapping {
    QRectF area;
    double from = 0, to = 1;
    double low = 0, high = 1;  // the reading's axis, bottom to top
    double x(double at) const { return area.left() + (at - from) / (to - from) * area.width(); }
    double y(double value) const { return area.bottom() - (value - low) / (high - low) * area.height(); }
};

// The plot's area inside `bounds`, the axes' labels around it.
QRectF plotArea(const QRectF& bounds, const PlotLook& look);
// Draws the chart of `run` (null: none) inside `bounds`.
PlotMapping paintRunPlot(QPainter& p, const QRectF& bounds, const JournalRun* run, const PlotView& view,
                         const PlotLook& look);
