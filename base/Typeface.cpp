#include "base/Typeface.h"

QFont arial(double points, bool bold)
{
    QFont font(u"Arial"_qs);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
