#include "RecordingSurface.h"

#include <stdexcept>

void RecordingSurface::clear()
{
    segments_.clear();
    ++clears_;
}

void RecordingSurface::drawSegments(std::span<const QLineF> segments, const QColor& colour)
{
    for (const QLineF& s : segments) segments_.push_back({s, colour});
}

void RecordingSurface::setLabelText(ChartElement label, int index, const QString& text)
{
    checkElementIndex(label, index);
    if (!isLabel(label)) throw std::out_of_range("not a label");
    texts_[{label, index}] = text;
}

void RecordingSurface::setElementVisible(ChartElement element, int index, bool visible)
{
    checkElementIndex(element, index);
    visible_[{element, index}] = visible;
}

std::vector<QLineF> RecordingSurface::segments(const QColor& colour) const
{
    std::vector<QLineF> matching;
    for (const Segment& s : segments_)
        if (s.colour == colour) matching.push_back(s.line);
    return matching;
}

QString RecordingSurface::text(ChartElement label, int index) const
{
    const auto found = texts_.find({label, index});
    return found == texts_.end() ? QString() : found->second;
}

bool RecordingSurface::visible(ChartElement element, int index) const
{
    const auto found = visible_.find({element, index});
    return found == visible_.end() || found->second;
}
