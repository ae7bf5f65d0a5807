#pragma once
// The one source of the local date and time, and of the time that goes by;
// tests replace it.

#include <QDateTime>

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds from some fixed moment, on a clock that never steps: how
    // much time went by, whatever is done to the date and time meanwhile.
    virtual std::int64_t steadyMilliseconds() const = 0;
};

// The machine's clock, made once at start; on glibc it may set TZ (see
// Clock.cpp).
class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    std::int64_t steadyMilliseconds() const override;
};
