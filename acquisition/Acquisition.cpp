#include "acquisition/Acquisition.h"

#include "acquisition/ChartHooks.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunListener.h"
#include "base/Guarded.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "meter/SerialPort.h"

Acquisition::Acquisition(WindowState& state, SerialPort& port, ReadingLog& log, ChartHooks& chart)
    : state_(state), port_(port), log_(log), chart_(chart)
{
}

void Acquisition::announceRun()
{
    for (RunListener* l : listeners_) l->runStarted();
}

void Acquisition::tick()
{
    state_.tickCount += 1;
    port_.retry();
    // The chart only shows what the log holds: a failure of its own may cost
    // the picture, never a reading or the rest of the tick.
    guarded("Check_Span", [this] { chart_.Check_Span(); });
    if (static_cast<double>(state_.tickCount) < state_.intervalSeconds) return;

    state_.tickCount = 0;
    const auto body = extractFrameBody(port_.Input());
    if (!body) return;
    applyReading(state_, decodeBody(*body));
    if (state_.measureMode != state_.lastMode) resetRun();

    log_.writeRow();
    for (RunListener* l : listeners_) l->rowLogged(state_.sampleNo);
    guarded("Plot_Reading", [this] { chart_.Plot_Reading(); });
    log_.advance();
}

void Acquisition::resetRun()
{
    state_.tickCount = 0;
    state_.sampleNo = 1;
    guarded("Reset_Chart", [this] { chart_.Reset_Chart(); });
    log_.reset();
    state_.lastMode = state_.measureMode;
    announceRun();
}

void applyReading(WindowState& state, const Reading& reading)
{
    state.measureMode = reading.measureMode;
    if (reading.measureMode == phMode)
        state.phValue = reading.value;
    else
        state.mvValue = reading.value;
    state.hundredthsFlag = reading.hundredthsFlag;
    state.tempValue = reading.tempValue;
    state.manualCompFlag = reading.manualCompFlag;
    state.celsiusFlag = reading.celsiusFlag;
}
