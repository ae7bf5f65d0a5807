#include "viewer/RunCopy.h"

namespace {
QString line(const QStringList& cells)
{
    QStringList clean;
    clean.reserve(cells.size());
    for (QString cell : cells) {
        for (QChar& c : cell)
            if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
        clean << cell;
    }
    return clean.join(u'\t') + u'\n';
}
}  // namespace

namespace runcopy {
QString tabSeparated(const QStringList& headings, const std::vector<QStringList>& rows)
{
    QString text = line(headings);
    for (const QStringList& row : rows) text += line(row);
    return text;
}
}  // namespace runcopy
