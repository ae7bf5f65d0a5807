#include "acquisition/Acquisition.h"

#include "acquisition/ReadingLog.h"
#include "acquisition/RunObserver.h"
#include "base/Guarded.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "meter/SerialPort.h"

Acquisition::Acquisition(WindowState& state, SerialPort& port, ReadingLog& log)
    : state_(state), port_(port), log_(log)
{
}

template <typename Event>
void Acquisition::tell(const char* what, Event event)
{
    // The chart only shows what the log holds, and the journal keeps its own
    // account of what it still owes: a failure of either may cost its own
    // work, never a reading or the rest of the tick.
    for (RunObserver* o : observers_) guarded(what, [&] { event(*o); });
}

void Acquisition::announceRun()
{
    tell("runStarted", [](RunObserver& o) { o.runStarted(); });
}

void Acquisition::tick()
{
    state_.tickCount += 1;
    port_.retry();
    tell("tickStarted", [](RunObserver& o) { o.tickStarted(); });
    if (static_cast<double>(state_.tickCount) < state_.intervalSeconds) return;

    state_.tickCount = 0;
    const auto body = port_.takeFrame();
    if (!body) return;
    const Reading decoded = decodeBody(*body);
    applyReading(state_, decoded);
    if (state_.measureMode != state_.lastMode) resetRun();

    const std::int64_t row = state_.sampleNo;
    const Reading logged = log_.writeRow(decoded);
    tell("readingLogged", [&](RunObserver& o) { o.readingLogged(row, logged); });
    log_.advance();
}

void Acquisition::resetRun()
{
    state_.tickCount = 0;
    state_.sampleNo = 1;
    tell("runEnding", [](RunObserver& o) { o.runEnding(); });
    log_.reset();
    state_.lastMode = state_.measureMode;
    announceRun();
}

void applyReading(WindowState& state, const Reading& reading)
{
    state.measureMode = modeNumber(reading.mode);
    if (reading.isPh())
        state.phValue = reading.value;
    else
        state.mvValue = reading.value;
    state.hundredthsFlag = reading.inHundredths() ? 1 : 0;
    state.tempValue = reading.tempValue;
    state.manualCompFlag = reading.manual() ? 1 : 0;
    state.celsiusFlag = reading.inCelsius() ? 1 : 0;
}
