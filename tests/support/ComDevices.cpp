#include "support/ComDevices.h"

ComDevices::ComDevices()
{
    for (int n = 1; n <= count; ++n) {
        const QByteArray name = "VARNEL_COM" + QByteArray::number(n);
        variables_.push_back(std::make_unique<ScopedEnv>(name.constData(), absentPath(n).toLocal8Bit()));
    }
}

void ComDevices::set(int n, const QString& path)
{
    variables_.at(n - 1)->set(path.toLocal8Bit());
}

void ComDevices::unset(int n)
{
    variables_.at(n - 1)->unset();
}

QString ComDevices::absentPath(int n)
{
    return u"/nonexistent/varnel/ttyCOM"_qs + QString::number(n);
}
