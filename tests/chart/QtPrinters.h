#pragma once
// Readable Qt values in test failures.

#include <QLineF>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QLineF& l, std::ostream* os)
{
    *os << "(" << l.x1() << ", " << l.y1() << ") - (" << l.x2() << ", " << l.y2() << ")";
}
