#include "ChartRun.h"
#include "chart/ChartView.h"
#include "chart/TraceThinner.h"
#include "support/QtPrinters.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

const QColor red{255, 0, 0};
const QColor blue{0, 0, 255};

struct LabelDesign {
    ChartElement element;
    int index;
    const char* objectName;
    int left, top, width, height;  // twips
    Qt::Alignment horizontal;
    const char16_t* text;
    double points;
    bool white;
};

void PrintTo(const LabelDesign& d, std::ostream* os)
{
    *os << d.objectName;
}

class ChartViewLabel : public ::testing::TestWithParam<LabelDesign> {};

TEST_P(ChartViewLabel, StandsAsDesigned)
{
    const LabelDesign& d = GetParam();
    ChartView view;
    const QLabel* label = view.label(d.element, d.index);
    EXPECT_EQ(label->objectName(), QString::fromLatin1(d.objectName));
    const auto px = [](int twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    EXPECT_EQ(label->geometry(), QRect(px(d.left), px(d.top), px(d.width), px(d.height)));
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, d.horizontal);
    EXPECT_EQ(label->text(), QString::fromUtf16(d.text));
    EXPECT_EQ(label->font().pointSizeF(), d.points);
    EXPECT_EQ(label->font().family(), u"Arial");
    EXPECT_EQ(QFontInfo(label->font()).family(), u"Liberation Sans");  // Arial's metric twin
    EXPECT_EQ(label->autoFillBackground(), d.white);
    if (d.white) {
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 255));
    }
    EXPECT_FALSE(label->accessibleDescription().isEmpty());
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

// Geometry in twips.
INSTANTIATE_TEST_SUITE_P(Design, ChartViewLabel,
                         ::testing::Values(LabelDesign{ChartElement::lblUT, 0, "lblUT", 720, 120, 615, 375,
                                                       Qt::AlignHCenter, u"pH", 15.75, true},
                                           LabelDesign{ChartElement::lblSY, 0, "lblSY0", 0, 8280, 495, 255,
                                                       Qt::AlignRight, u"-1.00", 10.5, true},
                                           LabelDesign{ChartElement::lblSY, 1, "lblSY1", 0, 6480, 495, 255,
                                                       Qt::AlignRight, u"3.00", 10.5, true},
                                           LabelDesign{ChartElement::lblSY, 2, "lblSY2", 0, 4440, 495, 255,
                                                       Qt::AlignRight, u"7.00", 10.5, true},
                                           LabelDesign{ChartElement::lblSY, 3, "lblSY3", 0, 2520, 495, 255,
                                                       Qt::AlignRight, u"11.00", 10.5, true},
                                           LabelDesign{ChartElement::lblSY, 4, "lblSY4", 0, 480, 495, 255,
                                                       Qt::AlignRight, u"15.00", 10.5, true},
                                           LabelDesign{ChartElement::lblNTC, 0, "lblNTC0", 12390, 8280, 105,
                                                       210, Qt::AlignRight, u"0", 10.5, false},
                                           LabelDesign{ChartElement::lblNTC, 1, "lblNTC1", 12000, 6480, 420,
                                                       210, Qt::AlignLeft, u"25.0", 10.5, false},
                                           LabelDesign{ChartElement::lblNTC, 2, "lblNTC2", 12000, 4480, 420,
                                                       210, Qt::AlignRight, u"50.0", 10.5, false},
                                           LabelDesign{ChartElement::lblNTC, 3, "lblNTC3", 12000, 2480, 420,
                                                       210, Qt::AlignRight, u"75.0", 10.5, false},
                                           LabelDesign{ChartElement::lblNTC, 4, "lblNTC4", 11880, 480, 525,
                                                       210, Qt::AlignRight, u"100.0", 10.5, false},
                                           LabelDesign{ChartElement::lblNTC, 5, "lblNTC5", 10980, 120, 765,
                                                       360, Qt::AlignRight, u"Temp", 15.75, false},
                                           LabelDesign{ChartElement::lblSX, 0, "lblSX0", 720, 8640, 855, 255,
                                                       Qt::AlignHCenter, u"12:00:00", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 1, "lblSX1", 2200, 8640, 855, 255,
                                                       Qt::AlignHCenter, u"12:00:05", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 2, "lblSX2", 4200, 8640, 855, 255,
                                                       Qt::AlignHCenter, u"12:00:10", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 3, "lblSX3", 6200, 8640, 855, 255,
                                                       Qt::AlignHCenter, u"12:00:15", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 4, "lblSX4", 8200, 8640, 855, 255,
                                                       Qt::AlignHCenter, u"12:00:20", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 5, "lblSX5", 10200, 8640, 855,
                                                       255, Qt::AlignHCenter, u"12:00:25", 10.5, false},
                                           LabelDesign{ChartElement::lblSX, 6, "lblSX6", 12000, 8640, 855,
                                                       255, Qt::AlignHCenter, u"12:00:30", 10.5, false}));

TEST(ChartViewLines, AxesTicksAndSwatchesStandAsDesigned)
{
    ChartView view;
    struct Line {
        ChartElement element;
        int index;
        QLineF twips;
        int width;
        QColor colour;  // invalid: the palette's text colour
    };
    const Line lines[] = {
        {ChartElement::lineSY, 0, {600, 0, 600, 9240}, 2, {}},
        {ChartElement::lineSY, 1, {750, 6600, 600, 6600}, 1, {}},
        {ChartElement::lineSY, 4, {750, 600, 600, 600}, 1, {}},
        {ChartElement::lineSX, 0, {0, 8600, 12960, 8600}, 2, {}},
        {ChartElement::lineSX, 1, {2600, 8595, 2600, 8450}, 1, {}},
        {ChartElement::lineSX, 6, {12600, 8595, 12600, 8450}, 1, {}},
        {ChartElement::Line1, 0, {12600, 0, 12600, 9240}, 2, {}},
        {ChartElement::lineNTC, 0, {12600, 6600, 12450, 6600}, 1, {}},
        {ChartElement::lineNTC, 3, {12600, 600, 12450, 600}, 1, {}},
        {ChartElement::Line2, 0, {1320, 300, 1920, 300}, 2, red},
        {ChartElement::Line3, 0, {12480, 300, 11880, 300}, 2, blue},
    };
    for (const Line& l : lines) {
        const ChartView::AxisLine& line = view.axisLine(l.element, l.index);
        EXPECT_EQ(line.twips, l.twips) << static_cast<int>(l.element) << " " << l.index;
        EXPECT_EQ(line.width, l.width);
        EXPECT_EQ(line.colour, l.colour);
        EXPECT_TRUE(line.visible);
    }
    EXPECT_THROW(view.axisLine(ChartElement::lineSX, 7), std::out_of_range);
    EXPECT_THROW(view.label(ChartElement::Line1, 0), std::out_of_range);
    EXPECT_EQ(view.size(), QSize(13005 / 15, 9285 / 15));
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
