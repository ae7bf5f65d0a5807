#include "export/LibraryPath.h"

#include <QFile>

std::optional<QByteArray> libraryPath(const QString& path)
{
    return QFile::encodeName(path);
}
