#pragma once
// The meter's two measuring modes. The window state keeps the mode as the
// window's design numbers it (0 pH, 1 mV); these two functions are the only
// place where the number and the mode meet.

#include <cstdint>

enum class MeasureMode : std::uint8_t { Ph, Mv };

// The window state's number of a mode: 0 pH, 1 mV.
constexpr int modeNumber(MeasureMode mode)
{
    return mode == MeasureMode::Ph ? 0 : 1;
}
// The mode of a window state's number: 0 is pH, anything else mV.
constexpr MeasureMode modeOf(int number)
{
    return number == 0 ? MeasureMode::Ph : MeasureMode::Mv;
}
