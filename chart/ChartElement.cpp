#include "chart/ChartElement.h"

#include <stdexcept>

void checkElementIndex(ChartElement element, int index)
{
    if (index < 0 || index >= elementCount(element)) throw std::out_of_range("no such chart element");
}
