#include "acquisition/LogGrid.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <stdexcept>

namespace {

TEST(LogGrid, StartsInTheDesignShapeWithEmptyCells)
{
    LogGrid g;
    EXPECT_EQ(g.Rows(), 12);
    EXPECT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.rowCount(), 11);  // row 0 is the heading row
    EXPECT_EQ(g.TextMatrix(11, 4), QString());
}

TEST(LogGrid, FormatStringSetsHeadingsAlignmentAndColumns)
{
    LogGrid g;
    g.setFormatString(u">SN|>Date|>Time|>Measure|>Temp");
    EXPECT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.TextMatrix(0, 0), u"SN");
    EXPECT_EQ(g.TextMatrix(0, 4), u"Temp");
    EXPECT_EQ(g.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"Measure");
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g.ColAlignment(c), Qt::AlignRight);

    g.setTextMatrix(1, 4, u"25.0°C(ATC)");
    g.setFormatString(u">SN|>Date|<Time|^Measure");
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.ColAlignment(2), Qt::AlignLeft);
    EXPECT_EQ(g.ColAlignment(3), Qt::AlignHCenter);
    EXPECT_THROW(g.TextMatrix(1, 4), std::out_of_range);
    g.setFormatString(u">SN|>Date|>Time|>Measure|>Temp");
    EXPECT_EQ(g.TextMatrix(1, 4), QString()) << "a column that went away comes back empty";
}

TEST(LogGrid, ClearEmptiesEveryTextButKeepsTheShape)
{
    LogGrid g;
    g.setFormatString(u">SN|>Date");
    g.setRows(20);
    g.setTextMatrix(19, 1, u"03-07");
    g.Clear();
    EXPECT_EQ(g.Rows(), 20);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.TextMatrix(0, 0), QString());
    EXPECT_EQ(g.TextMatrix(19, 1), QString());
}

TEST(LogGrid, CellsOutsideTheGridAreReportedToTheCaller)
{
    LogGrid g;
    EXPECT_THROW(g.TextMatrix(12, 0), std::out_of_range);
    EXPECT_THROW(g.TextMatrix(-1, 0), std::out_of_range);
    EXPECT_THROW(g.TextMatrix(0, 5), std::out_of_range);
    EXPECT_THROW(g.setTextMatrix(12, 0, u"x"), std::out_of_range);
    EXPECT_THROW(g.setTopRow(12), std::out_of_range);
    EXPECT_THROW(g.setColWidth(5, 100), std::out_of_range);
}

TEST(LogGrid, RowsGrowAndTheViewIsTold)
{
    LogGrid g;
    QSignalSpy inserted(&g, &QAbstractItemModel::rowsInserted);
    QSignalSpy top(&g, &LogGrid::topRowChanged);
    g.setRows(13);
    g.setTopRow(2);
    EXPECT_EQ(g.Rows(), 13);
    EXPECT_EQ(g.rowCount(), 12);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 11);
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(top.count(), 1);
}

// Writes in any order, rewrites and clears must read back exactly, whatever the
// packing of rows in storage does underneath.
TEST(LogGrid, RandomWritesReadBackExactly)
{
    LogGrid g;
    g.setRows(400);
    std::map<std::pair<int, int>, QString> expected;
    std::mt19937 rng(7);
    for (int i = 0; i < 60000; ++i) {
        const int r = static_cast<int>(rng() % 400);
        const int c = static_cast<int>(rng() % 5);
        const QString text = (rng() % 7 == 0) ? QString() : QStringLiteral("v%1°|%2").arg(i).arg(r);
        g.setTextMatrix(r, c, text);
        expected[{r, c}] = text;
    }
    for (int r = 0; r < 400; ++r)
        for (int c = 0; c < 5; ++c) {
            const auto it = expected.find({r, c});
            ASSERT_EQ(g.TextMatrix(r, c), it == expected.end() ? QString() : it->second) << r << "," << c;
        }
}

TEST(LogGrid, AMillionLoggedRowsStaySmall)
{
    LogGrid g;
    g.setFormatString(u">SN|>Date|>Time|>Measure|>Temp");
    constexpr int rows = 1'000'000;
    g.setRows(rows + 3);
    for (int r = 1; r <= rows; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, u"12-24");
        g.setTextMatrix(r, 2, u"14:05:09");
        g.setTextMatrix(r, 3, u"7.00 pH");
        g.setTextMatrix(r, 4, u"25.0°C(ATC)");
    }
    EXPECT_EQ(g.TextMatrix(rows, 0), QString::number(rows));
    EXPECT_EQ(g.TextMatrix(500'000, 4), u"25.0°C(ATC)");
    // About 43 bytes of text and 8 of bookkeeping per row.
    EXPECT_LT(g.storageBytes(), std::size_t{80} * rows);
}

}  // namespace
