#include "support/BerlinTime.h"

#include <ctime>

BerlinTime::BerlinTime() : tz_("TZ", QByteArray("Europe/Berlin"))
{
    tzset();
}

BerlinTime::ReadZone::~ReadZone()
{
    tzset();
}
