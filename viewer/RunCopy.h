#pragma once
// What the Runs window copies: cells as tab-separated text with their headings
// in the first line, which a spreadsheet program pastes as columns.

#include <QString>
#include <QStringList>

#include <vector>

namespace runcopy {
// A line per row, the headings first, the cells between tabs; a tab or a line
// end inside a cell becomes a space, so every cell stays in its column.
QString tabSeparated(const QStringList& headings, const std::vector<QStringList>& rows);
}  // namespace runcopy
