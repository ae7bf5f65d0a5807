#pragma once
// The reading a window state's decoded fields stand for, for tests that set
// the state as the decoder leaves it and log from there.

#include "base/WindowState.h"
#include "meter/Reading.h"

inline Reading stateReading(const WindowState& s)
{
    Reading r;
    r.mode = modeOf(s.measureMode);
    r.value = r.isPh() ? s.phValue : s.mvValue;
    r.resolution = s.hundredthsFlag == 1 ? Resolution::Hundredths : Resolution::Tenths;
    r.tempValue = s.tempValue;
    r.compensation = s.manualCompFlag == 1 ? Compensation::Manual : Compensation::Automatic;
    r.unit = s.celsiusFlag == 1 ? TempUnit::Celsius : TempUnit::Fahrenheit;
    return r;
}
