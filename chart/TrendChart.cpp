#include "chart/TrendChart.h"

#include "acquisition/LogGrid.h"
#include "base/Clock.h"
#include "base/WindowState.h"
#include "chart/ChartColours.h"
#include "chart/ChartMapping.h"
#include "chart/ChartSurface.h"
#include "chart/ClockConversions.h"
#include "chart/ColumnThinner.h"
#include "chart/GapRule.h"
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

// The reading in hundredths: the number the redraw thins the rows on.
std::int64_t readingKey(const Reading& r)
{
    static constexpr std::int64_t scale[3] = {100, 10, 1};
    return r.value * scale[r.decimals()];
}

}  // namespace

namespace {
// The second of the day of an instant's local time, its milliseconds dropped as the Time cell drops them.
std::int32_t secondOfDay(const QDateTime& at)
{
    return at.time().msecsSinceStartOfDay() / 1000;
}
}  // namespace

TrendChart::TrendChart(WindowState& state, const LogGrid& grid, const Clock& clock, ChartSurface& surface)
    : state_(state),
      grid_(grid),
      clock_(clock),
      surface_(surface),
      scale_(state, surface),
      start_(clock.now())
{
}

void TrendChart::setStart(const QDateTime& start, std::int32_t startSeconds)
{
    start_ = start;
    state_.startSeconds = startSeconds;
}

void TrendChart::runStarted(const RunStart& start)
{
    if (start.modeChanged) return Reset_Chart(start.at);
    // Start-up: the chart's origin is the load time, its first label the load time's clock text.
    state_.timeScale = 1;
    intervals_.assign(1, {0, state_.intervalSeconds});
    setStart(start.at, secondOfDay(start.at));
    scale_.Draw_Scale(start_, start.at.toString(u"HH:mm:ss"));
}

void TrendChart::Draw_Scale()
{
    scale_.Draw_Scale(start_, Long_Time(state_.startSeconds));
}

bool TrendChart::inPhMode() const
{
    return modeOf(state_.measureMode) == MeasureMode::Ph;
}

void TrendChart::Check_Span()
{
    // The elapsed time is taken on the run's time line, in seconds since the
    // epoch, not from the clock's second of the day: no clock text is made or
    // read here. After the clock stepped back the rows run ahead of it.
    std::int64_t latest = clock_.now().toSecsSinceEpoch();
    if (state_.sampleNo > 1 && state_.sampleNo < grid_.rows()) {
        if (const auto last = grid_.reading(state_.sampleNo - 1)) latest = std::max(latest, last->instant);
    }
    const double elapsed = static_cast<double>(latest - start_.toSecsSinceEpoch());
    if (state_.timeScale < 1 || state_.timeScale >= largestTimeScale) return;
    if (!(elapsed > chartmap::spanSeconds * state_.timeScale)) return;

    state_.timeScale *= 2;
    Draw_Scale();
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
    // The rows it maps to points: per pixel column of each trace the first,
    // the highest, the lowest and the last row, all of them when there are
    // four or fewer, which is what thinning all the points keeps. They are
    // picked on the rows' own numbers (the reading in hundredths, the
    // temperature in the tenths it shows), which order exactly as the points
    // do: Y falls as a value rises, and values that differ lie twips apart. So
    // a million rows are compared, and a few thousand mapped.
    const double columnTwips = surface_.columnTwips();
    const double columnsPerTwip = columnTwips > 0 ? 1 / columnTwips : 0;
    ColumnThinner<std::int64_t, 2> picker;
    // A gap wider than a pixel column lies between the last row of one column
    // and the first of another, both of which the picker keeps: the lines are
    // broken there, where the rows it keeps meet, so the million rows it
    // compares cost nothing more. The lead-in, row 0, is left out when the
    // first row came a gap after the run's start.
    struct Kept {
        std::int64_t row = -1;
        std::int64_t instant = 0;
        double x = 0;
    };
    std::array<Kept, 2> kept;
    // Row 0 stands for the lead-in: the first row's value at the left axis.
    const auto emit = [&](std::size_t trace, std::int64_t row) {
        if (trace == 1 && !ph) return;
        const Reading r = rowReading(std::max<std::int64_t>(row, 1));
        const RowPoint point = rowPoint(r, m);
        QPointF p = trace == 0 ? point.reading : point.temperature;
        if (row == 0) p.setX(chartmap::plotLeft);
        TraceThinner& line = trace == 0 ? reading : temperature;
        Kept& before = kept[trace];
        if (row > 1 && before.row == row - 1 &&
            separated(before.instant, before.x, intervalAt(before.row), r.instant, p.x(), intervalAt(row)))
            line.gap();
        line.add(p);
        before = {row, r.instant, p.x()};
    };
    const auto pick = [&](std::int64_t row, double x, const Reading& r) {
        // Without a column width each row is a column of its own: every point kept.
        const std::int64_t column = columnsPerTwip > 0 ? columnOf(x * columnsPerTwip) : row;
        picker.add(column,
                   {static_cast<double>(readingKey(r)), static_cast<double>(r.shownTemperatureTenths())}, row,
                   emit);
    };
    std::array<Reading, 512> batch;  // 24 KiB of stack
    for (std::int64_t row = 1; row < state_.sampleNo;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(batch.size(), state_.sampleNo - row));
        const std::size_t got = grid_.readReadings(row, std::span(batch).first(wanted));
        if (got == 0) rowReading(row);  // throws for the row without a reading
        for (std::size_t i = 0; i < got; ++i) {
            const Reading& r = batch[i];
            const std::int64_t at = row + static_cast<std::int64_t>(i);
            if (at == 1 && !leadInSeparated(r, m)) pick(0, chartmap::plotLeft, r);
            pick(at, drawnX(r, m), r);
        }
        row += static_cast<std::int64_t>(got);
    }
    picker.finish(emit);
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
    if (row < 1) return;
    keepInterval(row);
    const Mapping m = mapping();
    const Reading latestReading = rowReading(row);
    const RowPoint latest = rowPoint(latestReading, m);

    std::array<QLineF, 2> reading;
    std::array<QLineF, 2> temperature;
    std::size_t count = 0;
    const auto dot = [&] {
        reading[count] = {latest.reading, latest.reading};
        temperature[count] = {latest.temperature, latest.temperature};
        ++count;
    };
    if (row == 1) {
        // A run's first row is drawn once the second exists, with its lead-in;
        // one that came a gap after the run's start has none, and shows at once.
        if (!leadInSeparated(latestReading, m)) return;
        dot();
    } else {
        const Reading beforeReading = rowReading(row - 1);
        const RowPoint before = rowPoint(beforeReading, m);
        if (row == 2 && !leadInSeparated(beforeReading, m)) {
            reading[count] = {{chartmap::plotLeft, before.reading.y()}, before.reading};
            temperature[count] = {{chartmap::plotLeft, before.temperature.y()}, before.temperature};
            ++count;
        }
        if (separated(beforeReading.instant, before.reading.x(), intervalAt(row - 1), latestReading.instant,
                      latest.reading.x(), intervalAt(row))) {
            dot();
        } else {
            reading[count] = {before.reading, latest.reading};
            temperature[count] = {before.temperature, latest.temperature};
            ++count;
        }
    }

    surface_.drawSegments(std::span(reading).first(count), readingColour);
    if (inPhMode()) surface_.drawSegments(std::span(temperature).first(count), temperatureColour);
}

void TrendChart::Reset_Chart(const QDateTime& at)
{
    state_.timeScale = 1;
    const std::int32_t clockSeconds = secondOfDay(at);
    // One interval before now, so the reading logged in this tick lands one
    // interval right of the left axis. Shortly after midnight this is negative:
    // a time on the day before, which the labels show as such.
    const double start = std::nearbyint(clockSeconds - state_.intervalSeconds);
    const auto startSeconds = static_cast<std::int32_t>(std::clamp<double>(
        start, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // The same step back from the instant of now, its milliseconds dropped as the Time cell drops them.
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(at.toSecsSinceEpoch());
    setStart(whole.addSecs(static_cast<qint64>(startSeconds) - clockSeconds), startSeconds);

    intervals_.assign(1, {0, state_.intervalSeconds});

    surface_.clear();
    Draw_Scale();
    Show_Temp_Axis();
}

void TrendChart::keepInterval(std::int64_t row)
{
    const double now = state_.intervalSeconds;
    if (!intervals_.empty() && intervals_.back().seconds == now) return;
    if (!intervals_.empty() && intervals_.back().row >= row)
        intervals_.back() = {row, now};
    else
        intervals_.push_back({row, now});
}

double TrendChart::intervalAt(std::int64_t row) const
{
    for (auto change = intervals_.crbegin(); change != intervals_.crend(); ++change)
        if (change->row <= row) return change->seconds;
    return state_.intervalSeconds;
}

bool TrendChart::separated(std::int64_t instantBefore, double xBefore, double intervalBefore,
                           std::int64_t instant, double x, double interval) const
{
    return gaprule::isGap(static_cast<double>(instant - instantBefore), intervalBefore, interval) &&
           x - xBefore >= surface_.columnTwips();
}

bool TrendChart::leadInSeparated(const Reading& first, const Mapping& m) const
{
    return separated(m.start, chartmap::plotLeft, intervalAt(0), first.instant, drawnX(first, m),
                     intervalAt(1));
}

Reading TrendChart::rowReading(std::int64_t row) const
{
    const std::optional<Reading> reading = grid_.reading(row);
    if (!reading) throw std::invalid_argument("no reading in log row " + std::to_string(row));
    return *reading;
}

TrendChart::Mapping TrendChart::mapping() const
{
    Mapping m;
    m.start = start_.toSecsSinceEpoch();
    m.timeScale = state_.timeScale;
    // timeScale is a power of two, so the product by its reciprocal is the
    // quotient itself, and a million rows need no division for X.
    m.exact = m.timeScale > 0 && (m.timeScale & (m.timeScale - 1)) == 0;
    m.twipsPerSecond = 400.0 * (1.0 / m.timeScale);
    m.mode = modeOf(state_.measureMode);
    return m;
}

double TrendChart::drawnX(const Reading& reading, const Mapping& m)
{
    return instantX(reading.instant, m);
}

double TrendChart::instantX(std::int64_t instant, const Mapping& m)
{
    // A row stamped before the chart's start (the clock stepped back before the
    // run's first reading) is drawn at the start, never left of it.
    const double t = static_cast<double>(std::max(instant, m.start) - m.start);
    const double x = m.exact ? chartmap::plotLeft + t * m.twipsPerSecond : chartmap::timeX(t, 0, m.timeScale);
    return static_cast<float>(checked(x));  // as the point will hold it
}

TrendChart::RowPoint TrendChart::rowPoint(const Reading& reading, const Mapping& m)
{
    const double x = drawnX(reading, m);
    RowPoint point{drawnPoint(x, chartmap::readingY(m.mode, reading.measure())), {}};
    if (m.mode == MeasureMode::Ph)
        point.temperature = drawnPoint(x, chartmap::tempY(reading.shownTemperature()));
    return point;
}
