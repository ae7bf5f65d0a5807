#pragma once
// The memory every handler and procedure of the window shares between events,
// under the names of the window's design. Procedures that work something out
// return it: nothing here is scratch between two calls.

#include <cstdint>

struct WindowState {
    double intervalSeconds = 0;       // sampling interval; may hold a fraction, 0 or a negative value
    std::int64_t tickCount = 0;       // one-second ticks since the last sampling moment
    std::int64_t sampleNo = 0;        // log row of the next reading, and its serial number
    std::int32_t timeScale = 0;       // the chart spans 30 x timeScale seconds (32-bit: runs of any length)
    int phValue = 0;                  // counts: hundredths or tenths of pH
    int mvValue = 0;                  // whole millivolts
    std::int16_t tempValue = 0;       // tenths of a degree Celsius
    int measureMode = 0;              // 0 pH, 1 mV (meter/MeasureMode.h): the last decoded frame's
    int lastMode = 0;                 // the mode the log and the chart are laid out for
    int celsiusFlag = 0;              // 1: show deg C, 0: deg F
    int manualCompFlag = 0;           // 1: manual compensation (MTC), 0: automatic (ATC)
    std::uint8_t hundredthsFlag = 0;  // pH resolution: 1 hundredths, 0 tenths
    std::int32_t startSeconds = 0;    // seconds of the day at the chart's left edge
};
