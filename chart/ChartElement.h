#pragma once
// The fixed elements placed on the chart: axis lines, ticks, legend swatches
// and labels. Elements of one name form an array addressed from index 0; a
// single element has index 0 only.

enum class ChartElement {
    lineSY,   // 0 the value axis, 1..4 its ticks bottom to top
    lineSX,   // 0 the time axis, 1..6 its ticks left to right
    Line1,    // the temperature axis
    lineNTC,  // temperature ticks, bottom to top
    Line2,    // red swatch beside the unit label
    Line3,    // blue swatch beside "Temp"
    lblSY,    // value labels, bottom to top
    lblUT,    // unit of the value axis
    lblSX,    // time labels, left to right
    lblNTC,   // temperature labels 0..4 bottom to top, 5 the "Temp" title
};

inline constexpr int chartElementKinds = 10;

// How many elements carry the name.
constexpr int elementCount(ChartElement element)
{
    switch (element) {
        case ChartElement::lineSY:
        case ChartElement::lblSY:
            return 5;
        case ChartElement::lineSX:
        case ChartElement::lblSX:
            return 7;
        case ChartElement::lineNTC:
            return 4;
        case ChartElement::lblNTC:
            return 6;
        default:
            return 1;
    }
}

constexpr bool isLabel(ChartElement element)
{
    return element >= ChartElement::lblSY;
}

// Throws std::out_of_range when the element has no such index.
void checkElementIndex(ChartElement element, int index);
