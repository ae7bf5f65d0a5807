#include "chart/TrendChart.h"

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/Clock.h"
#include "base/WindowState.h"
#include "chart/ChartColours.h"
#include "chart/ChartMapping.h"
#include "chart/ChartSurface.h"
#include "chart/TraceThinner.h"
#include "meter/MeasureMode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

namespace {
// timeScale doubles up to the largest power of two of its 32 bits: a span of
// some thousand years, so every real run fits and the product never overflows.
constexpr std::int32_t largestTimeScale = std::int32_t{1} << 30;

double checked(double coordinate)
{
    if (!std::isfinite(coordinate)) throw std::overflow_error("floating-point fault in a chart coordinate");
    return coordinate;
}

// The drawing takes single-precision coordinates.
QPointF drawnPoint(double x, double y)
{
    return {static_cast<float>(checked(x)), static_cast<float>(checked(y))};
}

}  // namespace

TrendChart::TrendChart(WindowState& state, const LogGrid& grid, const Clock& clock, ChartSurface& surface)
    : state_(state),
      grid_(grid),
      clock_(clock),
      surface_(surface),
      conversions_(state),
      scale_(state, surface)
{
    setRunStart(clock.now());
}

void TrendChart::setRunStart(const QDateTime& start)
{
    start_ = start;
    startInstant_ = start.toSecsSinceEpoch();
    scale_.setStart(start);
}

bool TrendChart::inPhMode() const
{
    return state_.measureMode == ::phMode;
}

void TrendChart::Check_Span()
{
    // The elapsed time is taken on the run's time line, in seconds since the
    // epoch, not from the clock's second of the day: no clock text is made or
    // read here. After the clock stepped back the rows run ahead of it.
    std::int64_t latest = clock_.now().toSecsSinceEpoch();
    if (state_.sampleNo > 1 && state_.sampleNo < grid_.Rows()) {
        if (const auto last = grid_.record(state_.sampleNo - 1)) latest = std::max(latest, last->instant);
    }
    const double elapsed = static_cast<double>(latest - startInstant_);
    if (state_.timeScale < 1 || state_.timeScale >= largestTimeScale) return;
    if (!(elapsed > chartmap::spanSeconds * state_.timeScale)) return;

    state_.timeScale *= 2;
    state_.clockSeconds = state_.startSeconds;
    conversions_.Long_Time();
    scale_.Draw_Scale();
    Replot_Log();
}

void TrendChart::Replot_Log()
{
    // Everything is read before the surface is cleared: a row that cannot be
    // read leaves the old trend in place.
    const bool ph = inPhMode();
    TraceThinner reading(surface_.columnTwips());
    TraceThinner temperature(surface_.columnTwips());
    const Mapping m = mapping();
    std::array<RowRecord, 1024> batch;  // 24 KiB of stack
    for (std::int64_t row = 1; row < state_.sampleNo;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(batch.size(), state_.sampleNo - row));
        const std::size_t got = grid_.readRecords(row, std::span(batch).first(wanted));
        if (got == 0) rowRecord(row);  // throws for the row without a record
        for (std::size_t i = 0; i < got; ++i) {
            const RowPoint point = rowPoint(batch[i], m);
            if (row == 1 && i == 0) {
                reading.add({chartmap::plotLeft, point.reading.y()});
                if (ph) temperature.add({chartmap::plotLeft, point.temperature.y()});
            }
            reading.add(point.reading);
            if (ph) temperature.add(point.temperature);
        }
        row += static_cast<std::int64_t>(got);
    }
    const std::vector<QLineF> readingSegments = reading.finish();
    const std::vector<QLineF> temperatureSegments = temperature.finish();

    surface_.clear();
    // Before the run's first row there is nothing to draw.
    if (!readingSegments.empty()) surface_.drawSegments(readingSegments, readingColour);
    if (!temperatureSegments.empty()) surface_.drawSegments(temperatureSegments, temperatureColour);
}

void TrendChart::Plot_Reading()
{
    const std::int64_t row = state_.sampleNo;
    if (row <= 1) return;  // a run's first row is drawn once the second exists
    const Mapping m = mapping();
    const RowPoint before = rowPoint(rowRecord(row - 1), m);
    const RowPoint latest = rowPoint(rowRecord(row), m);

    std::array<QLineF, 2> reading;
    std::array<QLineF, 2> temperature;
    std::size_t count = 0;
    if (row == 2) {
        reading[count] = {{chartmap::plotLeft, before.reading.y()}, before.reading};
        temperature[count] = {{chartmap::plotLeft, before.temperature.y()}, before.temperature};
        ++count;
    }
    reading[count] = {before.reading, latest.reading};
    temperature[count] = {before.temperature, latest.temperature};
    ++count;

    surface_.drawSegments(std::span(reading).first(count), readingColour);
    if (inPhMode()) surface_.drawSegments(std::span(temperature).first(count), temperatureColour);
}

void TrendChart::Reset_Chart()
{
    state_.timeScale = 1;
    const QDateTime now = clock_.now();
    state_.timeText = logtext::timeText(now);
    conversions_.Time_Long();
    // One interval before now, so the reading logged in this tick lands one
    // interval right of the left axis. Shortly after midnight this is negative:
    // a time on the day before, which the labels show as such.
    const double start = std::nearbyint(state_.clockSeconds - state_.intervalSeconds);
    state_.startSeconds = static_cast<std::int32_t>(std::clamp<double>(
        start, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // The same step back from the instant of now, its milliseconds dropped as the Time cell drops them.
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    setRunStart(whole.addSecs(static_cast<qint64>(state_.startSeconds - state_.clockSeconds)));

    surface_.clear();
    state_.clockSeconds = state_.startSeconds;
    conversions_.Long_Time();
    scale_.Draw_Scale();
    scale_.Show_Temp_Axis();
}

RowRecord TrendChart::rowRecord(std::int64_t row) const
{
    const std::optional<RowRecord> record = grid_.record(row);
    if (!record) throw std::invalid_argument("no record in log row " + std::to_string(row));
    return *record;
}

TrendChart::Mapping TrendChart::mapping() const
{
    Mapping m;
    m.start = startInstant_;
    m.timeScale = state_.timeScale;
    // timeScale is a power of two, so the product by its reciprocal is the
    // quotient itself, and a million rows need no division for X.
    m.exact = m.timeScale > 0 && (m.timeScale & (m.timeScale - 1)) == 0;
    m.twipsPerSecond = 400.0 * (1.0 / m.timeScale);
    m.measureMode = state_.measureMode;
    return m;
}

TrendChart::RowPoint TrendChart::rowPoint(const RowRecord& record, const Mapping& m)
{
    // A row stamped before the chart's start (the clock stepped back before the
    // run's first reading) is drawn at the start, never left of it.
    const double t = static_cast<double>(std::max(record.instant, m.start) - m.start);
    const double x = m.exact ? chartmap::plotLeft + t * m.twipsPerSecond : chartmap::timeX(t, 0, m.timeScale);
    RowPoint point{drawnPoint(x, chartmap::readingY(m.measureMode, record.reading())), {}};
    if (m.measureMode == ::phMode) point.temperature = drawnPoint(x, chartmap::tempY(record.temperature()));
    return point;
}
