// A run's rows kept small and what the run chart draws of them: every field
// read back as it went in, the time line after the clock stepped back, and the
// rows a view draws, taken from the summaries, against thinning every row.

#include "chart/ColumnThinner.h"
#include "viewer/RunRows.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTrace.h"

#include <gtest/gtest.h>
#include <random>

namespace {
TEST(RunRows, KeepsEveryFieldAsItCameInSixteenBytes)
{
    RunRows rows;
    std::vector<JournalRow> given;
    std::mt19937 random(7);
    for (int i = 0; i < 10000; ++i) {
        JournalRow r;
        r.sn = i + 1 + (i > 5000 ? 3 : 0);
        r.at = 1'790'000'000 + i * 5;
        r.offset = (i % 3 == 0 ? 14 * 3600 : i % 3 == 1 ? -12 * 3600 - 1800 : 0);
        r.decimals = static_cast<std::uint8_t>(i % 3);
        r.reading = std::round(std::uniform_real_distribution<double>(-2, 16)(random) * 100) / 100;
        if (i % 7 != 0)
            r.temperature = std::round(std::uniform_real_distribution<double>(-30, 130)(random) * 10) / 10;
        if (i % 5 == 1) r.compensation = Compensation::Manual;
        if (i % 5 == 2) r.compensation = Compensation::Automatic;
        r.fahrenheit = i % 4 == 3;
        ASSERT_TRUE(RunRows::storable(r));
        rows.push_back(r);
        given.push_back(r);
    }
    ASSERT_EQ(rows.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        const JournalRow r = rows[i];
        ASSERT_EQ(r.sn, given[i].sn) << i;
        ASSERT_EQ(r.at, given[i].at) << i;
        ASSERT_EQ(r.offset, given[i].offset) << i;
        ASSERT_EQ(r.decimals, given[i].decimals) << i;
        ASSERT_EQ(r.reading, given[i].reading) << i;  // the same double, not a near one
        ASSERT_EQ(std::isnan(r.temperature), std::isnan(given[i].temperature)) << i;
        if (!std::isnan(r.temperature)) {
            ASSERT_EQ(r.temperature, given[i].temperature) << i;
        }
        ASSERT_EQ(r.compensation, given[i].compensation) << i;
        ASSERT_EQ(r.fahrenheit, given[i].fahrenheit) << i;
    }
    // A copy keeps what it held while the rows grow.
    const RunRows copy = rows;
    JournalRow more = given.back();
    more.at += 5;
    rows.push_back(more);
    EXPECT_EQ(copy.size(), given.size());
    EXPECT_EQ(copy.back().at, given.back().at);

    for (const auto& [name, bad] : std::vector<std::pair<const char*, JournalRow>>{
             {"before 1970", JournalRow{1, -1, 0, 7, NAN, {}, 2}},
             {"a reading no number fits", JournalRow{1, 0, 0, 1e308, NAN, {}, 2}},
             {"an offset of seconds", JournalRow{1, 0, 37, 7, NAN, {}, 2}},
             {"an offset no clock has", JournalRow{1, 0, 18 * 3600, 7, NAN, {}, 2}}})
        EXPECT_FALSE(RunRows::storable(bad)) << name;
}

TEST(RunRows, TheTimeLineNeverRunsBack)
{
    RunRows rows;
    const std::vector<std::int64_t> at{1000, 1001, 1002, 900, 901, 902, 2000, 1990};
    for (std::size_t i = 0; i < at.size(); ++i)
        rows.push_back({static_cast<std::int64_t>(i + 1), at[i], 0, 7, NAN, {}, 2});
    const std::vector<std::int64_t> line{1000, 1001, 1002, 1002, 1003, 1004, 2102, 2102};
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(rows.timeLine(i), line[i]) << i;
        EXPECT_EQ(rows[i].at, at[i]) << "the instant itself is kept";
    }
    EXPECT_EQ(rows.firstFrom(1002), 2u);
    EXPECT_EQ(rows.firstAfter(1002), 4u);
}

// A run of `n` rows: readings that wander, gaps, the clock stepped back, stretches without temperatures.
RunRows wandering(std::size_t n)
{
    RunRows rows;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.05);
    std::int64_t at = 1'790'000'000;
    double value = 7;
    for (std::size_t i = 0; i < n; ++i) {
        at += i % 4999 == 0 ? 600 : i % 70001 == 0 ? -300 : 1;
        value = std::clamp(value + noise(random), -2.0, 16.0);
        JournalRow r;
        r.sn = static_cast<std::int64_t>(i + 1);
        r.at = at;
        r.reading = std::round(value * 100) / 100;
        r.decimals = 2;
        // Whole stretches without temperature, and single rows.
        if (!(i / 3000 % 17 == 5 || i % 997 == 0)) r.temperature = 25 + std::round(noise(random) * 100) / 10;
        rows.push_back(r);
    }
    return rows;
}

// Thinning every row of the view in order, breaking where the trace breaks.
TracePieces everyRow(const RunRows& rows, RunRows::Trace trace, const TraceView& view)
{
    TracePieces out;
    ColumnThinner<std::uint32_t> thinner;
    const auto emit = [&out](std::size_t, std::uint32_t row) { out.rows.push_back(row); };
    const auto end = [&] {
        thinner.finish(emit);
        if (out.rows.size() > (out.ends.empty() ? 0 : out.ends.back())) out.ends.push_back(out.rows.size());
    };
    const std::size_t from = rows.firstFrom(view.from), to = rows.firstAfter(view.to);
    const std::size_t lo = from > 0 ? from - 1 : 0, hi = std::min(to + 1, rows.size());
    bool open = false;
    for (std::size_t i = lo; i < hi; ++i) {
        const double v = rows.value(trace, i);
        if (std::isnan(v)) {
            end();
            open = false;
            continue;
        }
        if (open && static_cast<double>(rows.timeLine(i) - rows.timeLine(i - 1)) > view.gap.into(i)) end();
        const double key = trace == RunRows::Trace::Reading ? rows.readingKey(i) : rows.temperatureKey(i);
        thinner.add(columnOf(view.x(static_cast<double>(rows.timeLine(i))) * view.pixelRatio), {key},
                    static_cast<std::uint32_t>(i), emit);
        open = true;
    }
    end();
    return out;
}

struct ViewCase {
    const char* name;
    double fromShare, toShare;  // of the run's time line
    double width, ratio;
};

TEST(RunTrace, DrawsWhatThinningEveryRowDrawsFromTheSummaries)
{
    const RunRows rows = wandering(300000);
    const double first = static_cast<double>(rows.timeLine(0));
    const double span = static_cast<double>(rows.timeLine(rows.size() - 1)) - first;
    const std::vector<ViewCase> cases{
        {"the whole run", 0, 1, 1000, 1},         {"the whole run on a high-density screen", 0, 1, 1000, 2},
        {"a narrow window", 0, 1, 97, 1},         {"a stretch in the middle", 0.31, 0.47, 800, 1},
        {"a few minutes", 0.5, 0.5003, 900, 1.5}, {"past the end", 0.9, 1.2, 640, 1},
    };
    for (const ViewCase& c : cases) {
        TraceView view;
        view.from = first + span * c.fromShare;
        view.to = first + span * c.toShare;
        view.left = 64;
        view.width = c.width;
        view.pixelRatio = c.ratio;
        view.gap = 2.5;
        for (const RunRows::Trace trace : {RunRows::Trace::Reading, RunRows::Trace::Temperature}) {
            SCOPED_TRACE(std::string(c.name) +
                         (trace == RunRows::Trace::Reading ? ", reading" : ", temperature"));
            const TracePieces summarized = traceRows(rows, trace, view);
            const TracePieces all = everyRow(rows, trace, view);
            EXPECT_EQ(summarized.ends, all.ends);
            EXPECT_EQ(summarized.rows, all.rows);
            EXPECT_LT(summarized.rows.size(), 4 * c.width * c.ratio + 4 * summarized.ends.size() + 8)
                << "a few rows per pixel column";

            std::optional<std::pair<double, double>> range;
            for (std::size_t i = rows.firstFrom(view.from); i < rows.firstAfter(view.to); ++i) {
                const double v = rows.value(trace, i);
                if (std::isnan(v)) continue;
                range = range ? std::pair{std::min(range->first, v), std::max(range->second, v)}
                              : std::pair{v, v};
            }
            EXPECT_EQ(traceRange(rows, trace, view.from, view.to), range);
        }
    }
}
}  // namespace

namespace {
// A run logged at 5 s, then at 60 s (with the cable pulled for ten minutes), then at 1 s.
RunRows changingIntervals(std::vector<IntervalFrom>& intervals)
{
    RunRows rows;
    std::int64_t at = 1'790'000'000;
    const auto add = [&](int count, int step) {
        for (int i = 0; i < count; ++i) {
            at += step;
            JournalRow r;
            r.sn = static_cast<std::int64_t>(rows.size() + 1);
            r.at = at;
            r.reading = 7 + static_cast<double>(rows.size() % 5) / 100;
            r.temperature = 25;
            rows.push_back(r);
        }
    };
    intervals = {{0, 5}};
    add(400, 5);
    intervals.push_back({400, 60});
    add(100, 60);
    at += 600;
    add(100, 60);
    intervals.push_back({600, 1});
    add(1, 31);  // the first reading after the change comes when the count reaches it
    add(99, 1);
    return rows;
}

TEST(RunTrace, FollowsTheIntervalInUseAtEachReading)
{
    std::vector<IntervalFrom> intervals;
    const RunRows rows = changingIntervals(intervals);
    const GapRule rule = GapRule::of(rows, intervals, gapThreshold(typicalStep(rows)));
    EXPECT_DOUBLE_EQ(rule.into(50), 8.5);
    EXPECT_DOUBLE_EQ(rule.into(400), 91) << "the step across a change: the longer interval";
    EXPECT_DOUBLE_EQ(rule.into(450), 91);
    EXPECT_DOUBLE_EQ(rule.into(600), 91);
    EXPECT_DOUBLE_EQ(rule.into(601), 2.5);
    EXPECT_EQ(rule.within(0, 399), std::optional<double>(8.5));
    EXPECT_EQ(rule.within(390, 410), std::nullopt);
    EXPECT_EQ(rule.within(400, 599), std::optional<double>(91));

    TraceView view;
    view.from = static_cast<double>(rows.timeLine(0));
    view.to = static_cast<double>(rows.timeLine(rows.size() - 1));
    view.left = 64;
    view.width = 900;
    view.gap = rule;
    for (const RunRows::Trace trace : {RunRows::Trace::Reading, RunRows::Trace::Temperature}) {
        const TracePieces pieces = traceRows(rows, trace, view);
        // One break, the pulled cable's: not a row of gaps and dots at 60 s, nor at the changes.
        ASSERT_EQ(pieces.ends.size(), 2u);
        EXPECT_EQ(pieces.rows[pieces.ends[0] - 1], 499u);
        EXPECT_EQ(pieces.rows[pieces.ends[0]], 500u);
        const TracePieces all = everyRow(rows, trace, view);
        EXPECT_EQ(pieces.rows, all.rows);
        EXPECT_EQ(pieces.ends, all.ends);
    }
    // The run's usual step alone breaks every step at 60 s.
    view.gap = gapThreshold(typicalStep(rows));
    EXPECT_GT(traceRows(rows, RunRows::Trace::Reading, view).ends.size(), 100u);
}
}  // namespace
