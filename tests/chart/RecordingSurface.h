#pragma once
// A drawing surface that remembers what the chart asked of it: the segments
// drawn since the last clear with their colours, the label texts and the
// visibility of every element.

#include "chart/ChartSurface.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

class RecordingSurface final : public ChartSurface {
public:
    struct Segment {
        QLineF line;
        QColor colour;
    };

    explicit RecordingSurface(double columnTwips = 0) : columnTwips_(columnTwips) {}

    void clear() override;
    void drawSegments(std::span<const QLineF> segments, const QColor& colour) override;
    void setLabelText(ChartElement label, int index, const QString& text) override;
    void setElementVisible(ChartElement element, int index, bool visible) override;
    double columnTwips() const override { return columnTwips_; }

    const std::vector<Segment>& segments() const { return segments_; }
    std::vector<QLineF> segments(const QColor& colour) const;
    int clears() const { return clears_; }
    QString text(ChartElement label, int index) const;
    // Elements start visible, as placed.
    bool visible(ChartElement element, int index) const;

private:
    double columnTwips_;
    std::vector<Segment> segments_;
    int clears_ = 0;
    std::map<std::pair<ChartElement, int>, QString> texts_;
    std::map<std::pair<ChartElement, int>, bool> visible_;
};
