// On a screen of twice the pixel density the trend is drawn at the screen's
// resolution, twice as thick in device pixels and with hard edges.

#include "chart/ChartView.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

const QColor red{255, 0, 0};

TEST(HiDpiChart, TrendIsDrawnAtTheScreensResolution)
{
    ChartView view;
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    EXPECT_EQ(view.columnTwips(), 7.5);

    // A horizontal segment at Y 4605 twips (307 logical pixels) and a diagonal one.
    const std::vector<QLineF> segments{{600, 4605, 6000, 4605}, {6000, 4605, 9000, 7605}};
    view.drawSegments(segments, red);
    const QImage image = view.grab().toImage();
    ASSERT_EQ(image.size(), QSize(2 * 867, 2 * 619));

    // Four device rows of pure red, nothing half-way blended around them.
    const int x = 2 * 200;
    std::vector<int> rows;
    for (int y = 2 * 290; y < 2 * 325; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c == red)
            rows.push_back(y);
        else
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << "blended pixel at row " << y;
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back() - rows.front(), 3);
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, 2 * 307.0, 1.0);

    // Steps along the diagonal are single device pixels, not logical ones.
    std::vector<int> firstRed;
    for (int column = 2 * 420; column < 2 * 580; ++column) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(column, y) == red) {
                firstRed.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(firstRed.empty());
    for (std::size_t i = 1; i < firstRed.size(); ++i) EXPECT_LE(std::abs(firstRed[i] - firstRed[i - 1]), 1);
}

}  // namespace
