#pragma once
// One reading of the meter, the one value that flows from the port's frame to
// the log, the chart, the journal and the export. The decoder fills in what
// the frame says; the log stamps it with the moment it was logged.

#include "meter/MeasureMode.h"

#include <cmath>
#include <cstdint>

// The pH resolution the meter sends: 0.1 or 0.01 pH (carried in mV mode too).
enum class Resolution : std::uint8_t { Tenths, Hundredths };
// How the meter compensates the reading for temperature: (ATC) or (MTC).
enum class Compensation : std::uint8_t { Automatic, Manual };
// The unit the meter shows the temperature in; the frame always carries deg C.
enum class TempUnit : std::uint8_t { Fahrenheit, Celsius };

struct Reading {
    MeasureMode mode = MeasureMode::Mv;
    int value = 0;                               // phValue in pH mode, mvValue in mV mode
    Resolution resolution = Resolution::Tenths;  // of a pH reading
    std::int16_t tempValue = 0;                  // tenths of a degree Celsius, as the meter sends it
    Compensation compensation = Compensation::Automatic;
    TempUnit unit = TempUnit::Fahrenheit;

    // When it was logged: seconds since the epoch by the system clock, and the
    // local time's offset from UTC then (the Date and Time cells show that local time).
    std::int64_t loggedAt = 0;
    std::int32_t utcOffset = 0;
    // The same moment on the run's time line, which never runs back: after the
    // system clock stepped back it runs ahead of loggedAt. The chart draws by it.
    std::int64_t instant = 0;

    bool isPh() const { return mode == MeasureMode::Ph; }
    bool inHundredths() const { return resolution == Resolution::Hundredths; }
    bool inCelsius() const { return unit == TempUnit::Celsius; }
    bool manual() const { return compensation == Compensation::Manual; }
    // The number the Measure cell shows: 7.00 for "7.00 pH", -150 for "-150 mV".
    double measure() const;
    // The digits after the point the Measure cell shows: 2, 1 or 0.
    int decimals() const { return !isPh() ? 0 : inHundredths() ? 2 : 1; }
    // The number the Temp cell shows, in tenths of the unit it shows: 250 for
    // 25.0°C, 770 for 77.0°F. (1.8 x tenths + 320 never ends in a half, so
    // rounding gives the shown digits.)
    std::int32_t shownTemperatureTenths() const
    {
        return inCelsius() ? tempValue : static_cast<std::int32_t>(std::lround(tempValue * 1.8 + 320));
    }
    double shownTemperature() const { return shownTemperatureTenths() / 10.0; }
    friend bool operator==(const Reading&, const Reading&) = default;
};
