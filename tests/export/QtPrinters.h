#pragma once
// GoogleTest prints Qt's strings as text, so a failing cell comparison shows the cells.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& texts, std::ostream* os);
