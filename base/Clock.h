#pragma once
// The one source of the local date and time; tests replace it.

#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The machine's clock, made once at start; on glibc it may set TZ (see
// Clock.cpp).
class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
};
