#pragma once
// A clock the test sets and moves on; optionally it moves on by itself after
// each reading, as the real clock may between two reads.

#include "base/Clock.h"

class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0))) : at_(std::move(at)) {}
    QDateTime now() const override
    {
        const QDateTime at = at_;
        if (stepSeconds_ != 0) at_ = at_.addSecs(stepSeconds_);
        return at;
    }
    // Time that goes by stands still unless a test moves it: each tick then
    // counts one second, whatever the date and time say.
    std::int64_t steadyMilliseconds() const override { return steadyMs_; }
    void set(const QDateTime& at) { at_ = at; }
    // Time goes by without the date and time moving (a window held up, say).
    void passSteady(std::int64_t ms) { steadyMs_ += ms; }
    void advance(int seconds) { at_ = at_.addSecs(seconds); }
    // Every now() after this returns a time this many seconds past the one before.
    void stepEachReading(int seconds) { stepSeconds_ = seconds; }

private:
    mutable QDateTime at_;
    int stepSeconds_ = 0;
    std::int64_t steadyMs_ = 0;
};
