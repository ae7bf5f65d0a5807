#include "ChartRun.h"

#include "acquisition/Acquisition.h"
#include "chart/ClockConversions.h"
#include "meter/MeasureMode.h"
#include "support/StateReading.h"

ChartRun::ChartRun(ChartSurface& surface, const QDateTime& start)
    : clock(start), chart(state, grid, clock, surface)
{
    load();
}

void ChartRun::load()
{
    state.measureMode = phMode;
    state.lastMode = phMode;
    state.intervalSeconds = 5;
    state.sampleNo = 1;
    state.timeScale = 1;
    const QDateTime now = clock.now();
    const QString loadTime = now.toString(u"HH:mm:ss");
    state.startSeconds = static_cast<std::int32_t>(Time_Long(loadTime));
    chart.setRunStart(now);
    chart.Draw_Scale(loadTime);
    log.layOut();
}

void ChartRun::logPh(int hundredths, int tenthsCelsius, int manual, int celsius)
{
    state.measureMode = phMode;
    state.phValue = hundredths;
    state.hundredthsFlag = 1;
    state.tempValue = static_cast<std::int16_t>(tenthsCelsius);
    state.manualCompFlag = manual;
    state.celsiusFlag = celsius;
    logRow();
}

void ChartRun::logMv(int mv)
{
    state.measureMode = mvMode;
    state.mvValue = mv;
    logRow();
}

void ChartRun::logReading(const Reading& reading)
{
    applyReading(state, reading);
    logRow();
}

void ChartRun::tickAt(const QDateTime& at)
{
    clock.set(at);
    chart.Check_Span();
}

void ChartRun::logRow()
{
    if (state.measureMode != state.lastMode) {
        state.tickCount = 0;
        state.sampleNo = 1;
        chart.Reset_Chart();
        log.reset();
        state.lastMode = state.measureMode;
    }
    log.writeRow(stateReading(state));
    chart.Plot_Reading();
    log.advance();
}
