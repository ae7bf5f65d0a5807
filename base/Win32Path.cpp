#include "base/Win32Path.h"

#include <QDir>
#include <QFileInfo>

std::wstring win32Path(const QString& path)
{
    static const QString verbatim = u"\\\\?\\"_qs;
    QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(verbatim)) return native.toStdWString();
    // The \\?\ form is taken as it is spelled: no "." or ".." is resolved there.
    native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.startsWith(u"\\\\"_qs)) return QString(verbatim + u"UNC\\"_qs + native.mid(2)).toStdWString();
    if (native.size() >= 2 && native.at(1) == u':') return QString(verbatim + native).toStdWString();
    return native.toStdWString();
}

QString withoutVerbatim(const QString& path)
{
    if (path.startsWith(u"\\\\?\\UNC\\"_qs)) return u"\\\\"_qs + path.mid(8);
    if (path.startsWith(u"\\\\?\\"_qs)) return path.mid(4);
    return path;
}
