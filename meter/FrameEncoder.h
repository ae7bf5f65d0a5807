#pragma once
// Building the meter's frames: the inverse of decodeBody, for the virtual meter
// and for anyone who has to talk to Varnel the way the bench meter does.

#include "meter/Frame.h"

#include <QByteArray>

#include <optional>

// What the meter measures and how it is set up, in physical units.
struct MeterValues {
    MeasureMode mode = MeasureMode::Ph;
    double ph = 7.0;
    Resolution resolution = Resolution::Hundredths;  // the meter sends it in mV mode too
    double mv = 0.0;
    double tempC = 25.0;  // the words always carry tenths of a degree Celsius
    TempUnit unit = TempUnit::Celsius;
    Compensation compensation = Compensation::Automatic;
};

// The counts a frame can carry so that the decoder gives them back, both ends
// included. The decoder's tests on the words (the pH bit, the 0x2000 bit after
// the offset, the Celsius test against 2000, the manual bit) bound them.
struct CountRange {
    int min = 0;
    int max = 0;
    bool contains(int v) const { return v >= min && v <= max; }
};

// Reading value counts for a mode and resolution.
CountRange valueRange(MeasureMode mode, Resolution resolution);
// Temperature counts (tenths of deg C) for the compensation and the unit shown.
CountRange tempRange(Compensation compensation, TempUnit unit);

// The reading the values round to (half a count away from zero); nothing when a
// frame cannot carry it.
std::optional<Reading> readingOf(const MeterValues& values);

// The ten characters "<" + reading word + temperature word + ">" in upper-case
// hex; nothing when a count is outside its range.
std::optional<QByteArray> encodeFrame(const Reading& reading);
std::optional<QByteArray> encodeFrame(const MeterValues& values);
