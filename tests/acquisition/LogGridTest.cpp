#include "acquisition/LogGrid.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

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

// Records come back exactly as stored, whatever their range, and go with the texts.
TEST(LogGrid, RecordsReadBackExactlyAndGoWithClear)
{
    LogGrid g;
    g.setRows(20);
    // instant, counts, decimals, temperature?, tenths of deg C, shown in deg C?
    const RowRecord records[] = {
        {1'790'000'000, 700, 2, true, 250, true},
        {1'790'000'005, -5, 1, true, -47, true},
        {1'790'000'005, -2000, 0, false, 0, true},                      // a second of its own, mV
        {1'789'999'000, 8192, 1, true, 32767, false},                   // before the first; 5930.1 deg F
        {1'790'000'000 + 2'000'000'000LL, -34768, 0, false, 0, false},  // the lowest mV a frame carries
    };
    for (std::size_t i = 0; i < std::size(records); ++i)
        g.setRecord(static_cast<std::int64_t>(i + 1), records[i]);
    for (std::size_t i = 0; i < std::size(records); ++i)
        EXPECT_EQ(g.record(static_cast<std::int64_t>(i + 1)), records[i]) << "row " << i + 1;
    EXPECT_EQ(g.record(6), std::nullopt) << "a row never recorded";
    EXPECT_DOUBLE_EQ(records[0].reading(), 7.0);
    EXPECT_DOUBLE_EQ(records[1].reading(), -0.5);
    EXPECT_EQ(records[3].temperatureTenths(), 59301);
    EXPECT_EQ((RowRecord{0, 0, 0, true, 250, false}.temperatureTenths()), 770);
    EXPECT_EQ((RowRecord{0, 0, 0, true, -178, false}.temperatureTenths()), 0);
    EXPECT_DOUBLE_EQ(records[1].temperature(), -4.7);

    std::array<RowRecord, 8> out;
    EXPECT_EQ(g.readRecords(2, out), 4u) << "reading stops at the first row without a record";
    EXPECT_EQ(out[0], records[1]);
    EXPECT_EQ(out[3], records[4]);

    EXPECT_THROW(g.setRecord(0, records[0]), std::out_of_range) << "the heading row has no record";
    EXPECT_THROW(g.setRecord(20, records[0]), std::out_of_range);
    EXPECT_THROW(g.record(20), std::out_of_range);
    EXPECT_THROW(g.setRecord(7, {records[0].instant + 3'000'000'000LL, 0, 0, false, 0, true}),
                 std::out_of_range);
    EXPECT_THROW(g.setRecord(7, {records[0].instant, 1 << 27, 0, false, 0, true}), std::out_of_range);

    g.Clear();
    for (std::int64_t r = 1; r < 20; ++r) EXPECT_EQ(g.record(r), std::nullopt);
    // After a clear the first record sets the range afresh.
    g.setRecord(1, {records[0].instant + 3'000'000'000LL, 1, 0, false, 0, true});
    EXPECT_EQ(g.record(1)->instant, records[0].instant + 3'000'000'000LL);
    g.setRows(2);
    g.setRows(20);
    EXPECT_EQ(g.record(1)->instant, records[0].instant + 3'000'000'000LL);
}

// Views see exactly the grid's rows under the heading row, at any length, and
// are told of every row added or removed before it changes.
TEST(LogGrid, ViewsSeeExactlyTheGridsRows)
{
    LogGrid g;
    struct Told {
        char kind;
        int first, last, rowsBefore;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
    QObject::connect(&g, &QAbstractItemModel::rowsAboutToBeInserted,
                     [&](const QModelIndex&, int first, int last) {
                         told.push_back({'+', first, last, g.rowCount()});
                     });
    QObject::connect(&g, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&](const QModelIndex&, int first, int last) {
                         told.push_back({'-', first, last, g.rowCount()});
                     });
    g.setRows(13);
    g.setRows(20);
    g.setRows(15);
    g.setRows(15);
    const std::vector<Told> expected{{'+', 11, 11, 11}, {'+', 12, 18, 12}, {'-', 14, 18, 19}};
    EXPECT_EQ(told.size(), expected.size());
    EXPECT_TRUE(told == expected);
    EXPECT_EQ(g.rowCount(), 14);

    for (std::int64_t rows = 16; rows <= 100'000; ++rows) {
        g.setRows(rows);
        ASSERT_EQ(g.rowCount(), rows - 1);
    }
    g.setTextMatrix(99'999, 0, u"99999");
    EXPECT_EQ(g.data(g.index(99'998, 0), Qt::DisplayRole).toString(), u"99999");
    EXPECT_FALSE(g.index(99'999, 0).isValid()) << "no view row past the grid's last";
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
        g.setRecord(r, {1'800'000'000 + r, 700, 2, true, 250, true});
    }
    EXPECT_EQ(g.TextMatrix(rows, 0), QString::number(rows));
    EXPECT_EQ(g.TextMatrix(500'000, 4), u"25.0°C(ATC)");
    EXPECT_EQ(g.record(500'000)->instant, 1'800'000'000 + 500'000);
    // About 43 bytes of text, 8 of bookkeeping and 10 of record per row, with
    // room reserved for growth (what is resident is measured by tools/bench memory).
    EXPECT_LT(g.storageBytes(), std::size_t{80} * rows);
}

}  // namespace
