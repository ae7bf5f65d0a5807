#include "ChartRun.h"
#include "base/Twips.h"
#include "chart/ChartMapping.h"
#include "chart/ChartView.h"
#include "chart/ClockText.h"
#include "chart/TraceThinner.h"
#include "support/QtPrinters.h"
#include "support/Typefaces.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

// What the screen must show, stated here rather than taken from the program.
const QColor red{255, 0, 0};   // the reading
const QColor blue{0, 0, 255};  // the temperature

// The design lives once, in ChartView. Here each label and line is checked
// against what it stands for: a tick sits where the chart's mapping puts its
// value, and a label sits at its tick and shows that value.

QRectF twipsOf(const QLabel* label)
{
    const QRect px = label->geometry();
    return {px.x() * twipsPerPixel, px.y() * twipsPerPixel, px.width() * twipsPerPixel,
            px.height() * twipsPerPixel};
}
constexpr double slack = twipsPerPixel;  // pixel rounding of the label boxes

bool spansY(const QRectF& box, double y)
{
    return box.top() - slack <= y && y <= box.bottom() + slack;
}
bool spansX(const QRectF& box, double x)
{
    return box.left() - slack <= x && x <= box.right() + slack;
}

TEST(ChartViewDesign, EveryLabelIsBuiltAlike)
{
    ChartView view;
    const QRectF surface(QPointF(0, 0), QSizeF(view.size()) * twipsPerPixel);
    QStringList descriptions;
    for (int k = 0; k < chartElementKinds; ++k) {
        const auto e = static_cast<ChartElement>(k);
        if (!isLabel(e)) continue;
        for (int i = 0; i < elementCount(e); ++i) {
            const QLabel* label = view.label(e, i);
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_TRUE(label->objectName().startsWith(u"lbl"));
            EXPECT_EQ(label->objectName().back().isDigit(), elementCount(e) > 1);
            // The unit and the "Temp" title take the window's font, the numbers Arial 10.5.
            const bool title = e == ChartElement::lblUT || (e == ChartElement::lblNTC && i == 5);
            EXPECT_EQ(label->font().pointSizeF(), title ? 15.75 : 10.5);
            EXPECT_EQ(label->font().family(), u"Arial");
            EXPECT_EQ(QFontInfo(label->font()).family(), arialFamily);
            // The value axis's labels are white boxes over the trace.
            const bool white = e == ChartElement::lblSY || e == ChartElement::lblUT;
            EXPECT_EQ(label->autoFillBackground(), white);
            if (white) {
                EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 255));
            }
            EXPECT_EQ(label->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
            EXPECT_TRUE(surface.contains(twipsOf(label)));
            EXPECT_FALSE(label->accessibleDescription().isEmpty());
            EXPECT_FALSE(descriptions.contains(label->accessibleDescription()));
            descriptions.append(label->accessibleDescription());
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        }
    }
    EXPECT_EQ(descriptions.size(), 19);
}

TEST(ChartViewDesign, AxesAndTicksLieWhereTheMappingPutsTheirValues)
{
    ChartView view;
    const auto expectLine = [&](ChartElement e, int i, QLineF want, int width) {
        const ChartView::AxisLine& line = view.axisLine(e, i);
        SCOPED_TRACE(static_cast<int>(e) * 10 + i);
        // Ticks are drawn from the axis outwards or inwards: compare without direction.
        EXPECT_TRUE(line.twips == want || line.twips == QLineF(want.p2(), want.p1()))
            << line.twips.x1() << "," << line.twips.y1() << " " << line.twips.x2() << "," << line.twips.y2();
        EXPECT_EQ(line.width, width);
        EXPECT_TRUE(line.visible);
    };
    using namespace chartmap;
    const double top = 0, bottom = 9240;  // the vertical axes run the surface's height
    expectLine(ChartElement::lineSY, 0, {plotLeft, top, plotLeft, bottom}, 2);
    for (int i = 1; i <= 4; ++i) {  // 3, 7, 11 and 15 pH
        const double y = phY(-1 + 4 * i);
        expectLine(ChartElement::lineSY, i, {plotLeft + 150, y, plotLeft, y}, 1);
    }
    expectLine(ChartElement::lineSX, 0, {0, plotBottom, plotRight + 360, plotBottom}, 2);
    for (int i = 1; i <= 6; ++i) {  // every 5 s of the 30 s span
        const double x = timeX(5 * i, 0, 1);
        expectLine(ChartElement::lineSX, i, {x, plotBottom - 5, x, plotBottom - 150}, 1);
    }
    expectLine(ChartElement::Line1, 0, {plotRight, top, plotRight, bottom}, 2);
    for (int i = 0; i < 4; ++i) {  // 25, 50, 75 and 100 degrees
        const double y = tempY(25 * (i + 1));
        expectLine(ChartElement::lineNTC, i, {plotRight, y, plotRight - 150, y}, 1);
    }
    // The swatches: red beside the unit label, blue beside "Temp", at their height.
    const QLineF reading = view.axisLine(ChartElement::Line2, 0).twips;
    const QLineF temperature = view.axisLine(ChartElement::Line3, 0).twips;
    EXPECT_EQ(view.axisLine(ChartElement::Line2, 0).colour, red);
    EXPECT_EQ(view.axisLine(ChartElement::Line3, 0).colour, blue);
    EXPECT_TRUE(spansY(twipsOf(view.label(ChartElement::lblUT, 0)), reading.y1()));
    EXPECT_TRUE(spansY(twipsOf(view.label(ChartElement::lblNTC, 5)), temperature.y1()));
    EXPECT_EQ(reading.y1(), reading.y2());
    EXPECT_EQ(temperature.y1(), temperature.y2());
    // The axes and ticks take the palette's text colour.
    for (const ChartElement e :
         {ChartElement::lineSY, ChartElement::lineSX, ChartElement::Line1, ChartElement::lineNTC})
        for (int i = 0; i < elementCount(e); ++i) EXPECT_FALSE(view.axisLine(e, i).colour.isValid());

    EXPECT_THROW(view.axisLine(ChartElement::lineSX, 7), std::out_of_range);
    EXPECT_THROW(view.label(ChartElement::Line1, 0), std::out_of_range);
    EXPECT_EQ(view.size(), QSize(13005 / 15, 9285 / 15));
}

TEST(ChartViewDesign, EachNumberLabelStandsAtItsTickAndShowsItsValue)
{
    ChartView view;
    const auto value = [&](ChartElement e, int i) { return view.label(e, i)->text().toDouble(); };
    const auto box = [&](ChartElement e, int i) { return twipsOf(view.label(e, i)); };
    const double valueAxis = view.axisLine(ChartElement::lineSY, 0).twips.x1();
    const double timeAxis = view.axisLine(ChartElement::lineSX, 0).twips.y1();
    const double temperatureAxis = view.axisLine(ChartElement::Line1, 0).twips.x1();

    // Value labels, bottom to top: left of the value axis, right-aligned, each
    // at the height where its value is plotted; the lowest sits on the time axis.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("lblSY" + std::to_string(i));
        const QRectF b = box(ChartElement::lblSY, i);
        EXPECT_LE(b.right(), valueAxis);
        EXPECT_EQ(view.label(ChartElement::lblSY, i)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        if (i == 0) {
            EXPECT_EQ(chartmap::phY(value(ChartElement::lblSY, 0)), timeAxis);
            EXPECT_TRUE(b.bottom() <= timeAxis && b.bottom() + b.height() >= timeAxis);
        } else {
            EXPECT_EQ(chartmap::phY(value(ChartElement::lblSY, i)),
                      view.axisLine(ChartElement::lineSY, i).twips.y1());
            EXPECT_TRUE(spansY(b, chartmap::phY(value(ChartElement::lblSY, i))));
        }
    }
    // Temperature labels 0..4, the same way on the right, left of the temperature axis.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("lblNTC" + std::to_string(i));
        const QRectF b = box(ChartElement::lblNTC, i);
        EXPECT_LE(b.right(), temperatureAxis);
        EXPECT_GT(b.left(), chartmap::timeX(25, 0, 1));
        if (i == 0) {
            EXPECT_EQ(chartmap::tempY(value(ChartElement::lblNTC, 0)), timeAxis);
            EXPECT_TRUE(b.bottom() <= timeAxis && b.bottom() + b.height() >= timeAxis);
        } else {
            EXPECT_EQ(chartmap::tempY(value(ChartElement::lblNTC, i)),
                      view.axisLine(ChartElement::lineNTC, i - 1).twips.y1());
            EXPECT_TRUE(spansY(b, chartmap::tempY(value(ChartElement::lblNTC, i))));
        }
    }
    // Time labels, left to right, under the time axis and centred: each spans
    // its tick and shows the clock 5 s on from the one before.
    const auto seconds = [&](int i) {
        return clocktext::parseClockText(view.label(ChartElement::lblSX, i)->text()).parts.clockSeconds;
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("lblSX" + std::to_string(i));
        const QRectF b = box(ChartElement::lblSX, i);
        EXPECT_GE(b.top(), timeAxis);
        EXPECT_EQ(view.label(ChartElement::lblSX, i)->alignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        if (i == 0) {
            EXPECT_GE(b.left(), valueAxis);  // the start's label clears the value axis
            EXPECT_LT(b.right(), view.axisLine(ChartElement::lineSX, 1).twips.x1());
        } else {
            EXPECT_EQ(seconds(i) - seconds(i - 1), 5);
            EXPECT_TRUE(spansX(b, chartmap::timeX(seconds(i) - seconds(0), 0, 1)));
            EXPECT_EQ(chartmap::timeX(seconds(i) - seconds(0), 0, 1),
                      view.axisLine(ChartElement::lineSX, i).twips.x1());
        }
    }
    // The unit label over the value axis's top, "Temp" over the temperature axis's.
    EXPECT_EQ(view.label(ChartElement::lblUT, 0)->text(), u"pH");
    EXPECT_EQ(view.label(ChartElement::lblNTC, 5)->text(), u"Temp");
    EXPECT_LT(box(ChartElement::lblUT, 0).bottom(), chartmap::plotTop);
    EXPECT_LT(box(ChartElement::lblNTC, 5).bottom(), chartmap::plotTop);
    EXPECT_GT(box(ChartElement::lblUT, 0).left(), valueAxis);
    EXPECT_LT(box(ChartElement::lblNTC, 5).right(), temperatureAxis);
}

// Pixel rows (or columns) of a colour along one column (or row) of an image.
std::set<int> rowsOf(const QImage& image, int column, const QColor& colour, int from = 100, int to = 600)
{
    std::set<int> rows;
    for (int y = from; y < to; ++y)
        if (image.pixelColor(column, y) == colour) rows.insert(y);
    return rows;
}
std::set<int> columnsOf(const QImage& image, int row, const QColor& colour, int from = 0, int to = 867)
{
    std::set<int> columns;
    for (int x = from; x < to; ++x)
        if (image.pixelColor(x, row) == colour) columns.insert(x);
    return columns;
}
bool within(const std::set<int>& found, int from, int to)
{
    return !found.empty() && *found.begin() >= from && *found.rbegin() <= to;
}

// A chart drawn on the real widget, looked at as the screen would show it.
class ChartOnScreen : public ::testing::Test {
protected:
    QImage shot() { return view.grab().toImage(); }

    ChartView view;
    ChartRun run{view, QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0))};
};

TEST_F(ChartOnScreen, LinesLieWhereTheMappingsPutThem)
{
    // 12:00:05, 7.00 pH, 25.0 °C: X 2600, Y 4600, YT 6600. A second row at the
    // same time makes a vertical step there: red up to 15 pH, blue down to 0 °C.
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 5)));
    run.logPh(700, 250);
    run.logPh(1500, 0);
    const QImage image = shot();
    ASSERT_EQ(image.size(), QSize(867, 619));

    // Lead-ins, 2 pixels high at Y 4600 / 15 and 6600 / 15, from the left axis to X 2600 / 15.
    EXPECT_TRUE(within(rowsOf(image, 100, red), 305, 308));
    EXPECT_EQ(rowsOf(image, 100, red).size(), 2u);
    EXPECT_TRUE(within(rowsOf(image, 100, blue), 439, 441));
    EXPECT_EQ(rowsOf(image, 100, blue).size(), 2u);
    // The lead-in starts at the left axis, where the 7.00 tick is drawn over it.
    const int leadInRow = *rowsOf(image, 100, red).begin();
    const auto leadIn = columnsOf(image, leadInRow, red);
    EXPECT_TRUE(within({*leadIn.begin()}, 40, 51));
    EXPECT_TRUE(within({*leadIn.rbegin()}, 173, 175));
    EXPECT_EQ(leadIn.size(), static_cast<std::size_t>(*leadIn.rbegin() - *leadIn.begin() + 1));
    // The vertical steps, 2 pixels wide at X 2600 / 15.
    EXPECT_TRUE(within(columnsOf(image, 2600 / 15, red), 172, 175));
    EXPECT_EQ(columnsOf(image, 2600 / 15, red).size(), 2u);
    EXPECT_TRUE(within(columnsOf(image, 7600 / 15, blue), 172, 175));
    EXPECT_EQ(columnsOf(image, 7600 / 15, blue).size(), 2u);
    // The red step reaches 15 pH at the top of the plot area.
    const auto step = rowsOf(image, *columnsOf(image, 2600 / 15, red).begin(), red, 0, 619);
    EXPECT_TRUE(within({*step.begin()}, 38, 40));
    EXPECT_TRUE(within({*step.rbegin()}, 305, 308));
    // Nothing of the trace right of its last point.
    for (int y = 30; y < 600; ++y) EXPECT_TRUE(columnsOf(image, y, red, 180, 860).empty()) << "row " << y;
}

// A stretch without readings on screen: the pixels between the readings on
// either side stay empty, and the reading after it is a 2-pixel dot at once.
TEST_F(ChartOnScreen, AStretchWithoutReadingsStaysEmptyAndTheReadingAfterItIsADot)
{
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 5)));
    run.logPh(700, 250);
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 10)));
    run.logPh(700, 250);
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 25)));  // 15 s later: a gap
    run.logPh(700, 250);
    const QImage image = shot();
    const int row = *rowsOf(image, 100, red).begin();
    // 12:00:10 is X 4600 (column 306), 12:00:25 is X 10600 (column 706).
    EXPECT_EQ(columnsOf(image, row, red, 310, 702), std::set<int>{});
    EXPECT_EQ(columnsOf(image, row, red, 702, 712), (std::set<int>{706, 707}));
    EXPECT_EQ(rowsOf(image, 706, red, 0, 619).size(), 2u);
}

TEST_F(ChartOnScreen, TraceStaysAfterTheWindowIsCoveredAndShownAgain)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 5)));
    run.logPh(700, 250);
    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 10)));
    run.logPh(700, 250);
    view.hide();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.repaint();  // a full repaint draws from what the surface kept
    EXPECT_EQ(rowsOf(shot(), 250, red).size(), 2u);

    view.clear();
    EXPECT_TRUE(rowsOf(shot(), 250, red).empty());
    // The axes stay when the trend is cleared.
    EXPECT_FALSE(rowsOf(shot(), 40, view.palette().color(QPalette::Text), 100, 500).empty());
}

TEST_F(ChartOnScreen, MvModeHidesTheTemperatureAxis)
{
    const QColor ink = view.palette().color(QPalette::Text);
    EXPECT_FALSE(rowsOf(shot(), 12600 / 15, ink, 0, 550).empty());  // the right axis, drawn in pH mode
    EXPECT_FALSE(columnsOf(shot(), 20, blue, 780, 840).empty());

    run.clock.set(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 5)));
    run.logMv(-150);
    const QImage image = shot();
    EXPECT_TRUE(rowsOf(image, 12600 / 15, ink, 0, 550).empty());
    EXPECT_TRUE(columnsOf(image, 20, blue, 780, 840).empty());  // blue swatch
    EXPECT_FALSE(columnsOf(image, 20, red, 80, 135).empty());   // red swatch stays
    EXPECT_FALSE(rowsOf(image, 600 / 15, ink).empty());         // left axis stays
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(view.label(ChartElement::lblNTC, i)->isHidden());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(view.isElementVisible(ChartElement::lineNTC, i));
    EXPECT_EQ(view.label(ChartElement::lblNTC, 5)->text(), u"Temp");
    EXPECT_EQ(view.label(ChartElement::lblUT, 0)->text(), u"mV");

    run.logPh(700, 250);  // back to pH: shown again
    EXPECT_FALSE(rowsOf(shot(), 12600 / 15, ink, 0, 550).empty());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(view.label(ChartElement::lblNTC, i)->isHidden());
}

TEST(ChartViewThinning, ThinnedTraceLooksLikeTheFullOne)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 400);
    std::vector<QPointF> points;
    for (int i = 0; i < 100000; ++i) {
        const double x = 600 + 12000.0 * i / 100000;
        points.emplace_back(x, 4600 + 2500 * std::sin(x / 900) + noise(random));
    }
    std::vector<QLineF> all;
    for (std::size_t i = 1; i < points.size(); ++i) all.emplace_back(points[i - 1], points[i]);
    ChartView full;
    full.drawSegments(all, red);

    ChartView thinned;
    TraceThinner thinner(thinned.columnTwips());
    for (const QPointF& p : points) thinner.add(p);
    const auto kept = thinner.finish();
    EXPECT_LT(kept.size(), all.size() / 20);
    thinned.drawSegments(kept, red);

    const QImage a = full.grab().toImage();
    const QImage b = thinned.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    const auto inkedInBoth = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < a.width() && y < a.height() && a.pixelColor(x, y) == red &&
               b.pixelColor(x, y) == red;
    };
    int differing = 0, inked = 0, detached = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            inked += a.pixelColor(x, y) == red;
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++differing;
            // A differing pixel is one at the edge of ink both traces share.
            bool attached = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) attached = attached || inkedInBoth(x + dx, y + dy);
            detached += !attached;
        }
    }
    EXPECT_GT(inked, 10000);
    EXPECT_EQ(detached, 0);
    EXPECT_LE(differing, inked / 50) << differing << " of " << inked << " inked pixels differ";
}

TEST(ChartViewLabels, ATextWiderThanItsBoxIsShownWhole)
{
    ChartView view;
    const QRect design = view.label(ChartElement::lblSY, 0)->geometry();
    const QString texts[] = {u"-2000"_qs, u"-1.00"_qs, u"0"_qs};
    for (const QString& text : texts) {
        view.setLabelText(ChartElement::lblSY, 0, text);
        const QLabel* label = view.label(ChartElement::lblSY, 0);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_GE(label->x(), 0);
        EXPECT_LT(label->geometry().right(), 40) << "left of the value axis at 600 twips";
        if (label->fontMetrics().horizontalAdvance(text) <= design.width()) {
            EXPECT_EQ(label->geometry(), design);
        }
    }
}

}  // namespace
