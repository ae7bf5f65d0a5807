#pragma once
// Local time is Europe/Berlin while an object of this class lives, as it may be
// on the operator's machine: summer time ends on 25 October 2026 at 03:00 and
// begins on 29 March 2026 at 02:00. Construct it before any local time is made.

#include "support/ScopedEnv.h"

class BerlinTime {
public:
    BerlinTime();

private:
    // Destroyed after tz_ has put TZ back, so the C library reads it again.
    struct ReadZone {
        ~ReadZone();
    } readZone_;
    ScopedEnv tz_;
};
