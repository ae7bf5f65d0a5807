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
    state.measureMode = modeNumber(MeasureMode::Ph);
    state.lastMode = modeNumber(MeasureMode::Ph);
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

void ChartRun::logPh(int hundredths, int tenthsCelsius, Compensation compensation, TempUnit unit)
{
    state.measureMode = modeNumber(MeasureMode::Ph);
    state.phValue = hundredths;
    state.hundredthsFlag = 1;
    state.tempValue = static_cast<std::int16_t>(tenthsCelsius);
    state.manualCompFlag = compensation == Compensation::Manual ? 1 : 0;
    state.celsiusFlag = unit == TempUnit::Celsius ? 1 : 0;
    logRow();
}

void ChartRun::logMv(int mv)
{
    state.measureMode = modeNumber(MeasureMode::Mv);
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
