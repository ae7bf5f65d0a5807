#pragma once
// A clock the test sets and moves on.

#include "base/Clock.h"

class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0))) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advance(int seconds) { at_ = at_.addSecs(seconds); }

private:
    QDateTime at_;
};
