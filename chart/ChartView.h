#pragma once
// The chart's drawing surface on screen: keeps the drawn trend in an image at
// the screen's pixel density, so the trend shows at all times and stays sharp,
// and carries the axis lines and labels placed on it.

#include "base/LayoutScale.h"
#include "chart/ChartSurface.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;

class ChartView final : public QWidget, public ChartSurface {
    Q_OBJECT
public:
    // An axis line, tick or legend swatch; ends in twips, width in pixels. An
    // invalid colour draws in the palette's text colour.
    struct AxisLine {
        QLineF twips;
        int width = 1;
        QColor colour;
        bool visible = true;
    };

    explicit ChartView(QWidget* parent = nullptr);

    // The design drawn at another size (the window shrunk to fit its screen):
    // the surface, its labels, their fonts and the twips of a pixel. The trend
    // drawn before is cleared, for the chart to draw anew.
    void setScale(const LayoutScale& scale);
    const LayoutScale& scale() const { return scale_; }

    void clear() override;
    void drawSegments(std::span<const QLineF> segments, const QColor& colour) override;
    void setLabelText(ChartElement label, int index, const QString& text) override;
    void setElementVisible(ChartElement element, int index, bool visible) override;
    double columnTwips() const override;

    // Throws std::out_of_range like the setters.
    QLabel* label(ChartElement label, int index) const;
    const AxisLine& axisLine(ChartElement line, int index) const;
    bool isElementVisible(ChartElement element, int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildElements();
    // The trend image matches the widget's size and pixel ratio; what was drawn
    // at another ratio is scaled over.
    void fitCanvas();
    // A text wider than its label's box widens the box, keeping its aligned edge
    // where it can, so "-2000" is not cut to "2000".
    void fitLabel(ChartElement element, std::size_t index);

    LayoutScale scale_;
    QImage canvas_;
    std::array<std::vector<AxisLine>, chartElementKinds> lines_;
    std::array<std::vector<QLabel*>, chartElementKinds> labels_;
    std::array<std::vector<QRect>, chartElementKinds> labelBoxes_;  // as designed, in pixels
};
