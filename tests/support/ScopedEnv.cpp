#include "support/ScopedEnv.h"

#include <QtGlobal>

ScopedEnv::ScopedEnv(const char* name, const std::optional<QByteArray>& value) : name_(name)
{
    if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
    if (value)
        set(*value);
    else
        unset();
}

ScopedEnv::~ScopedEnv()
{
    if (saved_)
        set(*saved_);
    else
        unset();
}

void ScopedEnv::set(const QByteArray& value) const
{
    qputenv(name_.constData(), value);
}

void ScopedEnv::unset() const
{
    qunsetenv(name_.constData());
}
