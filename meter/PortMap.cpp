#include "meter/PortMap.h"

#include <QtGlobal>

QString devicePath(int n)
{
    const QByteArray variable = "VARNEL_COM" + QByteArray::number(n);
    const QString configured = qEnvironmentVariable(variable.constData());
    if (!configured.isEmpty()) return configured;
#ifdef Q_OS_WIN
    return u"COM"_qs + QString::number(n);
#else
    return u"/dev/ttyS"_qs + QString::number(n - 1);
#endif
}
