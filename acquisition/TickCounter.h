#pragma once
// Turns the timer's firings into the seconds they stand for. The timer fires
// once a second; when the window was held up (a long paint, a modal loop of
// the system's), the firing that comes late stands for every whole second that
// went by, so the sampling moments keep their places on the clock.

#include <cstdint>

class TickCounter {
public:
    // A firing at `steadyMs` (a clock that never steps): the seconds it counts,
    // at least 1. Firings come about a second apart; one that comes late by
    // more than half a second counts the seconds it missed too.
    std::int64_t fired(std::int64_t steadyMs);
    // The timer was stopped and started again: the next firing counts one.
    void restart() { started_ = false; }

private:
    bool started_ = false;
    std::int64_t originMs_ = 0;  // the steady time of second 0
    std::int64_t counted_ = 0;   // seconds counted since then
};
