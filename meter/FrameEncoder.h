#pragma once
// Building the meter's frames: the inverse of decodeBody, for the virtual meter
// and for anyone who has to talk to Varnel the way the bench meter does.

#include "meter/Frame.h"

#include <QByteArray>

#include <optional>

// What the meter measures and how it is set up, in physical units.
struct MeterValues {
    int measureMode = phMode;
    double ph = 7.0;
    bool hundredths = true;  // pH resolution 0.01; false: 0.1 (the meter sends it in mV mode too)
    double mv = 0.0;
    double tempC = 25.0;      // the words always carry tenths of a degree Celsius
    bool celsius = true;      // the meter shows deg C; false: deg F
    bool manualComp = false;  // manual temperature compensation (MTC); false: automatic (ATC)
};

// The counts a frame can carry so that the decoder gives them back, both ends
// included. The decoder's tests on the words (the pH bit, the 0x2000 bit after
// the offset, the Celsius test against 2000, the manual bit) bound them.
struct CountRange {
    int min = 0;
    int max = 0;
    bool contains(int v) const { return v >= min && v <= max; }
};

// Reading value counts for a mode (0 pH, 1 mV) and resolution flag.
CountRange valueRange(int measureMode, int hundredthsFlag);
// Temperature counts (tenths of deg C) for the compensation and unit flags.
CountRange tempRange(int manualCompFlag, int celsiusFlag);

// The reading the values round to (half a count away from zero); nothing when a
// frame cannot carry it.
std::optional<Reading> readingOf(const MeterValues& values);

// The ten characters "<" + reading word + temperature word + ">" in upper-case
// hex; nothing when a flag is not 0 or 1 or a count is outside its range.
std::optional<QByteArray> encodeFrame(const Reading& reading);
std::optional<QByteArray> encodeFrame(const MeterValues& values);
