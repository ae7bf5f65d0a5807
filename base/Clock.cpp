#include "base/Clock.h"

#include <QFileInfo>

#include <chrono>

SystemClock::SystemClock()
{
#ifdef __GLIBC__
    // With TZ unset, glibc looks at /etc/localtime again (a stat) on each local
    // time Qt asks of it, several times a reading. TZ naming that same file
    // keeps the zone and its rules, summer time included, and drops the
    // checks: a change of the machine's zone is seen at the next start.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(u"/etc/localtime"_qs))
        qputenv("TZ", ":/etc/localtime");
#endif
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

std::int64_t SystemClock::steadyMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
