#pragma once
// The reading a window state's decoded fields stand for, for tests that set
// the state as the decoder leaves it and log from there.

#include "base/WindowState.h"
#include "meter/Reading.h"

inline Reading stateReading(const WindowState& s)
{
    Reading r;
    r.measureMode = s.measureMode;
    r.value = s.measureMode == phMode ? s.phValue : s.mvValue;
    r.hundredthsFlag = s.hundredthsFlag;
    r.tempValue = s.tempValue;
    r.manualCompFlag = s.manualCompFlag;
    r.celsiusFlag = s.celsiusFlag;
    return r;
}
