#include "support/ComDevices.h"

#include <QtGlobal>

namespace {

QByteArray variable(int n)
{
    return "VARNEL_COM" + QByteArray::number(n);
}

}  // namespace

ComDevices::ComDevices()
{
    for (int n = 1; n <= count; ++n) {
        const QByteArray name = variable(n);
        if (qEnvironmentVariableIsSet(name.constData())) saved_[n - 1] = qgetenv(name.constData());
        set(n, absentPath(n));
    }
}

ComDevices::~ComDevices()
{
    for (int n = 1; n <= count; ++n) {
        if (const auto& old = saved_[n - 1])
            qputenv(variable(n).constData(), *old);
        else
            unset(n);
    }
}

void ComDevices::set(int n, const QString& path)
{
    qputenv(variable(n).constData(), path.toLocal8Bit());
}

void ComDevices::unset(int n)
{
    qunsetenv(variable(n).constData());
}

QString ComDevices::absentPath(int n)
{
    return u"/nonexistent/varnel/ttyCOM"_qs + QString::number(n);
}
