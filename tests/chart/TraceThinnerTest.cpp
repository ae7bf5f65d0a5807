#include "chart/TraceThinner.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

constexpr double column = 15;

std::vector<QPointF> noisyTrace(std::size_t n, double spanTwips, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 300);
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 600 + spanTwips * static_cast<double>(i) / static_cast<double>(n);
        points.emplace_back(x, 4600 + 2000 * std::sin(x / 1500) + noise(random));
    }
    return points;
}

struct Extent {
    double low = HUGE_VAL, high = -HUGE_VAL;
    QPointF first, last;
    int count = 0;
};

// Per pixel column: the Y range and the first and last point the trace passes there.
std::map<double, Extent> extents(const std::vector<QPointF>& points)
{
    std::map<double, Extent> byColumn;
    for (const QPointF& p : points) {
        Extent& e = byColumn[std::floor(p.x() / column)];
        if (e.count++ == 0) e.first = p;
        e.last = p;
        e.low = std::min(e.low, p.y());
        e.high = std::max(e.high, p.y());
    }
    return byColumn;
}

std::vector<QPointF> chain(const std::vector<QLineF>& segments)
{
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i == 0) {
            points.push_back(segments[i].p1());
        } else {
            EXPECT_EQ(segments[i].p1(), segments[i - 1].p2()) << "segment " << i << " is not joined";
        }
        points.push_back(segments[i].p2());
    }
    return points;
}

TEST(TraceThinner, WithoutAColumnWidthKeepsEveryPoint)
{
    const auto points = noisyTrace(1000, 12000, 1);
    TraceThinner thinner(0);
    for (const QPointF& p : points) thinner.add(p);
    EXPECT_EQ(chain(thinner.finish()), points);
}

TEST(TraceThinner, SparsePointsAreAllKept)
{
    // Fewer than five points per column: nothing to gain.
    const auto points = noisyTrace(3000, 12000, 2);
    TraceThinner thinner(column);
    for (const QPointF& p : points) thinner.add(p);
    EXPECT_EQ(chain(thinner.finish()), points);
}

TEST(TraceThinner, DenseColumnsKeepTheirFirstExtremesAndLast)
{
    const auto points = noisyTrace(200000, 12000, 3);
    TraceThinner thinner(column);
    for (const QPointF& p : points) thinner.add(p);
    const auto kept = chain(thinner.finish());
    const auto all = extents(points);
    const auto thinned = extents(kept);

    ASSERT_EQ(thinned.size(), all.size());
    EXPECT_LE(kept.size(), 4 * all.size());
    EXPECT_EQ(kept.front(), points.front());
    EXPECT_EQ(kept.back(), points.back());
    for (const auto& [col, e] : all) {
        const Extent& t = thinned.at(col);
        EXPECT_EQ(t.first, e.first) << "column " << col;
        EXPECT_EQ(t.last, e.last) << "column " << col;
        EXPECT_EQ(t.low, e.low) << "column " << col;
        EXPECT_EQ(t.high, e.high) << "column " << col;
    }
}

TEST(TraceThinner, StartsAfreshAfterFinish)
{
    TraceThinner thinner(column);
    for (const QPointF& p : noisyTrace(500, 12000, 4)) thinner.add(p);
    thinner.finish();
    thinner.add({600, 100});
    thinner.add({900, 200});
    const auto segments = thinner.finish();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], QLineF(600, 100, 900, 200));
}

// A break ends a line: no segment joins the points on either side of it, a
// point alone between breaks is a segment of no length (a dot), and a line
// of many columns thins on each side as it would alone.
TEST(TraceThinner, BreaksWhereItIsToldAndKeepsAPointAloneAsADot)
{
    TraceThinner thinner(column);
    thinner.add({600, 100});
    thinner.add({900, 200});
    thinner.gap();
    thinner.add({1500, 300});  // alone
    thinner.gap();
    thinner.gap();  // a second break in a row changes nothing
    thinner.add({2000, 400});
    thinner.add({2400, 500});
    EXPECT_EQ(thinner.finish(),
              (std::vector<QLineF>{{600, 100, 900, 200}, {1500, 300, 1500, 300}, {2000, 400, 2400, 500}}));

    const auto before = noisyTrace(50000, 6000, 5);
    auto after = noisyTrace(50000, 6000, 6);
    for (QPointF& p : after) p.rx() += 6000;
    for (const QPointF& p : before) thinner.add(p);
    thinner.gap();
    for (const QPointF& p : after) thinner.add(p);
    const auto segments = thinner.finish();
    TraceThinner alone(column);
    for (const QPointF& p : before) alone.add(p);
    auto expected = alone.finish();
    for (const QPointF& p : after) alone.add(p);
    const auto second = alone.finish();
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(segments, expected);
    // The last point is alone at the end of a trace too.
    thinner.add({600, 100});
    EXPECT_EQ(thinner.finish(), (std::vector<QLineF>{{600, 100, 600, 100}}));
}

}  // namespace
