#include "ChartRun.h"

#include "acquisition/Acquisition.h"

ChartRun::ChartRun(ChartSurface& surface, const QDateTime& start)
    : clock(start), chart(logger.state(), logger.grid(), clock, surface)
{
    logger.addObserver(chart);
    logger.start();
}

void ChartRun::logPh(int hundredths, int tenthsCelsius, Compensation compensation, TempUnit unit)
{
    logReading({MeasureMode::Ph, hundredths, Resolution::Hundredths, static_cast<std::int16_t>(tenthsCelsius),
                compensation, unit});
}

void ChartRun::logMv(int mv)
{
    // The meter's other fields as the frame before left them.
    Reading r = stateReading(state);
    r.mode = MeasureMode::Mv;
    r.value = mv;
    logReading(r);
}

void ChartRun::logReading(const Reading& reading)
{
    logger.log(reading);
}

void ChartRun::tickAt(const QDateTime& at)
{
    clock.set(at);
    chart.Check_Span();
}
