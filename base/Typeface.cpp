#include "base/Typeface.h"

#include <QStringList>

QFont arial(double points, bool bold)
{
    QFont font;
    // Where the system has no Arial itself, nor a substitute for it (a fresh
    // Wine prefix), its metric twin keeps every text in its box.
    font.setFamilies(QStringList{u"Arial"_qs, u"Liberation Sans"_qs});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
