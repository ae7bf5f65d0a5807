#include "LoggedRun.h"

LoggedRun::LoggedRun(MeasureMode mode)
{
    state.measureMode = modeNumber(mode);
    state.lastMode = modeNumber(mode);
    log.start();
}

void LoggedRun::logReading(const std::function<void(WindowState&)>& set)
{
    set(state);
    log.writeRow(clock.now());
    log.advance();
    clock.advance(5);
}

void LoggedRun::logReadings(int n)
{
    for (int i = 0; i < n; ++i) {
        logReading([i](WindowState& s) {
            s.phValue = 700 + i;
            s.hundredthsFlag = 1;
            s.mvValue = -150 + i;
            s.tempValue = static_cast<std::int16_t>(250 + i);
            s.celsiusFlag = 1;
            s.manualCompFlag = i % 2;
        });
    }
}
