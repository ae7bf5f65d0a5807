#pragma once
// The window's two clock conversions, which talk through the window state:
// Time_Long turns timeText into clockSeconds, Long_Time turns clockSeconds back
// into timeText; both leave the pieces in hourPart, minutePart and secondPart.

struct WindowState;

class ClockConversions {
public:
    explicit ClockConversions(WindowState& state) : state_(state) {}

    // Throws std::invalid_argument for a text with fewer than two ":" and
    // std::overflow_error for a seconds piece outside 0..255; the state is then
    // left as it was.
    void Time_Long();
    // Never fails for the times the chart makes (negative ones included);
    // throws std::overflow_error only for a value that is not a finite count.
    void Long_Time();

private:
    WindowState& state_;
};
