#include "BerlinTime.h"

#include <cstdlib>
#include <ctime>

BerlinTime::BerlinTime()
{
    if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

BerlinTime::~BerlinTime()
{
    if (oldTz_)
        setenv("TZ", oldTz_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
