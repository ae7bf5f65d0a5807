#pragma once
// One reading of the meter, the one value that flows from the port's frame to
// the log, the chart, the journal and the export. The decoder fills in what
// the frame says; the log stamps it with the moment it was logged.

#include "meter/MeasureMode.h"

#include <cmath>
#include <cstdint>

struct Reading {
    int measureMode = mvMode;
    int value = 0;                    // phValue in pH mode, mvValue in mV mode
    std::uint8_t hundredthsFlag = 0;  // pH resolution: 1 hundredths, 0 tenths
    std::int16_t tempValue = 0;       // tenths of a degree Celsius, as the meter sends it
    int manualCompFlag = 0;           // 1: manual temperature compensation (MTC), 0: automatic (ATC)
    int celsiusFlag = 0;              // 1: shown in deg C, 0: in deg F

    // When it was logged: seconds since the epoch by the system clock, and the
    // local time's offset from UTC then (the Date and Time cells show that local time).
    std::int64_t loggedAt = 0;
    std::int32_t utcOffset = 0;
    // The same moment on the run's time line, which never runs back: after the
    // system clock stepped back it runs ahead of loggedAt. The chart draws by it.
    std::int64_t instant = 0;

    bool isPh() const { return measureMode == phMode; }
    // The number the Measure cell shows: 7.00 for "7.00 pH", -150 for "-150 mV".
    double measure() const;
    // The digits after the point the Measure cell shows: 2, 1 or 0.
    int decimals() const { return !isPh() ? 0 : hundredthsFlag == 1 ? 2 : 1; }
    // The number the Temp cell shows, in tenths of the unit it shows: 250 for
    // 25.0°C, 770 for 77.0°F. (1.8 x tenths + 320 never ends in a half, so
    // rounding gives the shown digits.)
    std::int32_t shownTemperatureTenths() const
    {
        return celsiusFlag == 1 ? tempValue : static_cast<std::int32_t>(std::lround(tempValue * 1.8 + 320));
    }
    double shownTemperature() const { return shownTemperatureTenths() / 10.0; }
    friend bool operator==(const Reading&, const Reading&) = default;
};
