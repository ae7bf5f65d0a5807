#include "acquisition/Acquisition.h"

#include "acquisition/ReadingLog.h"
#include "acquisition/RunEvent.h"
#include "acquisition/RunObserver.h"
#include "base/Clock.h"
#include "base/Guarded.h"
#include "base/WindowState.h"
#include "meter/Frame.h"
#include "meter/SerialPort.h"

#include <algorithm>
#include <cmath>

Acquisition::Acquisition(WindowState& state, SerialPort& port, ReadingLog& log, const Clock& clock,
                         RunObserver& journal, RunObserver& keeper)
    : state_(state), port_(port), log_(log), clock_(clock), journal_(journal), keeper_(keeper)
{
}

template <typename Event>
void Acquisition::tell(const char* what, Event event)
{
    // The chart only shows what the log holds, and the journal keeps its own
    // account of what it still owes: a failure of either may cost its own
    // work, never a reading or the rest of the tick.
    for (RunObserver* o : observers_) guarded(what, [&] { event(*o); });
    guarded(what, [&] { event(journal_); });
    guarded(what, [&] { event(keeper_); });
    for (RunObserver* o : followers_) guarded(what, [&] { event(*o); });
}

void Acquisition::record(const RunEvent& event)
{
    tell("runEvent", [&](RunObserver& o) { o.runEvent(event); });
}

void Acquisition::start()
{
    state_.measureMode = modeNumber(MeasureMode::Ph);
    state_.lastMode = modeNumber(MeasureMode::Ph);
    state_.tickCount = 0;
    state_.intervalSeconds = 5;
    log_.start();
}

void Acquisition::announceRun(const QDateTime& at, bool modeChanged)
{
    const RunStart start{modeOf(state_.lastMode), at, modeChanged};
    tell("runStarted", [&](RunObserver& o) { o.runStarted(start); });
}

void Acquisition::tick(std::int64_t seconds)
{
    const std::int64_t before = state_.tickCount;
    state_.tickCount += std::max<std::int64_t>(seconds, 1);
    port_.retry();
    tell("tickStarted", [](RunObserver& o) { o.tickStarted(); });
    if (static_cast<double>(state_.tickCount) < state_.intervalSeconds) return;

    // The seconds of a late tick after the one that reached the interval count
    // on from that moment, so a hold-up never moves the moments that follow.
    const std::int64_t period =
        std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(state_.intervalSeconds)), 1);
    const std::int64_t reachedAt = std::max<std::int64_t>(period - before, 1);
    state_.tickCount = std::max<std::int64_t>(seconds - reachedAt, 0) % period;
    if (const auto body = port_.takeFrame()) log(decodeBody(*body));
}

void Acquisition::log(const Reading& decoded)
{
    applyReading(state_, decoded);
    // One reading of the clock for the row and, when the mode changed, for the run it begins.
    const QDateTime now = clock_.now();
    if (state_.measureMode != state_.lastMode) resetRun(now);

    const Reading logged = log_.writeRow(now);
    const QString device = port_.description();
    const LoggedReading event{state_.sampleNo, logged, device};
    tell("readingLogged", [&](RunObserver& o) { o.readingLogged(event); });
    log_.advance();
}

void Acquisition::resetRun(const QDateTime& at)
{
    // The observers see the run that ends as it stands: every row still in the log.
    const std::int64_t rows = state_.sampleNo - 1;
    tell("runEnding", [rows](RunObserver& o) { o.runEnding(rows); });
    state_.tickCount = 0;
    log_.reset();
    state_.lastMode = state_.measureMode;
    announceRun(at, true);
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

Reading stateReading(const WindowState& s)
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
