#include "acquisition/LogGrid.h"
#include "support/QtPrinters.h"
#include "support/ReadingPrinter.h"

#include <QSignalSpy>

#include <array>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// 2026-12-24 14:05:09 UTC.
constexpr std::int64_t christmasEve = 1'798'121'109;

Reading phReading(std::int64_t at, int value, std::int16_t temp = 250)
{
    Reading r;
    r.loggedAt = at;
    r.utcOffset = 3600;
    r.instant = at;
    r.mode = MeasureMode::Ph;
    r.value = value;
    r.resolution = Resolution::Hundredths;
    r.tempValue = temp;
    r.unit = TempUnit::Celsius;
    return r;
}

TEST(LogGrid, StartsInTheDesignShapeWithEmptyCells)
{
    LogGrid g;
    EXPECT_EQ(g.rows(), 12);
    EXPECT_EQ(g.columns(), 5);
    EXPECT_EQ(g.rowCount(), 11);  // row 0 is the heading row
    EXPECT_EQ(g.text(11, 4), QString());
    EXPECT_EQ(g.loggedRows(), 0);
}

TEST(LogGrid, FormatSetsHeadingsAlignmentAndColumns)
{
    LogGrid g;
    g.setFormat(u">SN|>Date|>Time|>Measure|>Temp");
    EXPECT_EQ(g.columns(), 5);
    EXPECT_EQ(g.text(0, 0), u"SN");
    EXPECT_EQ(g.text(0, 4), u"Temp");
    EXPECT_EQ(g.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"Measure");
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g.columnAlignment(c), Qt::AlignRight);

    g.setReading(1, phReading(christmasEve, 700));
    EXPECT_EQ(g.text(1, 4), u"25.0°C(ATC)");
    g.setFormat(u">SN|>Date|<Time|^Measure");
    EXPECT_EQ(g.columns(), 4);
    EXPECT_EQ(g.columnAlignment(2), Qt::AlignLeft);
    EXPECT_EQ(g.columnAlignment(3), Qt::AlignHCenter);
    EXPECT_THROW(g.text(1, 4), std::out_of_range);
}

// Every cell of a logged row is made from its reading: SN is the row, Date and
// Time the local time it was logged at, Measure and Temp its numbers.
TEST(LogGrid, CellsShowTheRowsReading)
{
    LogGrid g;
    g.setFormat(u">SN|>Date|>Time|>Measure|>Temp");
    g.setReading(1, phReading(christmasEve, 700));
    Reading mv = phReading(christmasEve + 36'000, -150);  // 01:05:09 the next day at +01:00
    mv.mode = MeasureMode::Mv;
    g.setReading(2, mv);
    const QStringList first{u"1"_qs, u"12-24"_qs, u"15:05:09"_qs, u"7.00 pH"_qs, u"25.0°C(ATC)"_qs};
    const QStringList second{u"2"_qs, u"12-25"_qs, u"01:05:09"_qs, u"-150 mV"_qs, QString()};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(g.text(1, c), first[c]);
        EXPECT_EQ(g.text(2, c), second[c]);
        EXPECT_EQ(g.data(g.index(0, c), Qt::AccessibleTextRole).toString(), first[c]);
    }
    EXPECT_EQ(g.text(3, 0), QString()) << "a row without a reading is empty";
}

TEST(LogGrid, ClearEmptiesEveryTextButKeepsTheShape)
{
    LogGrid g;
    g.setFormat(u">SN|>Date");
    g.setRows(20);
    g.setReading(1, phReading(christmasEve, 700));
    g.clear();
    EXPECT_EQ(g.rows(), 20);
    EXPECT_EQ(g.columns(), 2);
    EXPECT_EQ(g.text(0, 0), QString());
    EXPECT_EQ(g.text(1, 1), QString());
    EXPECT_EQ(g.reading(1), std::nullopt);
}

TEST(LogGrid, CellsAndRowsOutsideTheGridAreReportedToTheCaller)
{
    LogGrid g;
    EXPECT_THROW(g.text(12, 0), std::out_of_range);
    EXPECT_THROW(g.text(-1, 0), std::out_of_range);
    EXPECT_THROW(g.text(0, 5), std::out_of_range);
    EXPECT_THROW(g.setTopRow(12), std::out_of_range);
    EXPECT_THROW(g.setColumnWidth(5, 100), std::out_of_range);
    EXPECT_THROW(g.reading(12), std::out_of_range);
    const Reading r = phReading(christmasEve, 700);
    EXPECT_THROW(g.setReading(0, r), std::out_of_range) << "the heading row holds no reading";
    EXPECT_THROW(g.setReading(2, r), std::out_of_range) << "rows are logged in order";
    g.setReading(1, r);
    EXPECT_THROW(g.setReading(1, r), std::out_of_range) << "and each once";
    Reading far = r;
    far.loggedAt += 3'000'000'000LL;
    EXPECT_THROW(g.setReading(2, far), std::out_of_range);
    Reading huge = r;
    huge.value = 1 << 27;
    EXPECT_THROW(g.setReading(2, huge), std::out_of_range);
    EXPECT_EQ(g.loggedRows(), 1);
}

TEST(LogGrid, RowsGrowAndTheViewIsTold)
{
    LogGrid g;
    QSignalSpy inserted(&g, &QAbstractItemModel::rowsInserted);
    QSignalSpy top(&g, &LogGrid::topRowChanged);
    g.setRows(13);
    g.setTopRow(2);
    EXPECT_EQ(g.rows(), 13);
    EXPECT_EQ(g.rowCount(), 12);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 11);
    EXPECT_EQ(g.topRow(), 2);
    EXPECT_EQ(top.count(), 1);
}

// Readings come back exactly as stored, whatever their range, their offset
// from UTC and their time line, one at a time or in batches across changes.
TEST(LogGrid, ReadingsReadBackExactly)
{
    LogGrid g;
    g.setRows(20);
    std::vector<Reading> readings{
        phReading(christmasEve, 700),
        phReading(christmasEve + 5, -5, -47),
        phReading(christmasEve - 1000, 8192, 32767),  // before the first
        phReading(christmasEve + 2'000'000'000LL, -34768, -32768),
    };
    readings[1].resolution = Resolution::Tenths;
    readings[1].compensation = Compensation::Manual;
    readings[2].unit = TempUnit::Fahrenheit;
    readings[2].utcOffset = 7200;        // summer time
    readings[2].instant = christmasEve;  // the clock stepped back: the time line did not
    readings[3].mode = MeasureMode::Mv;
    readings[3].resolution = Resolution::Hundredths;
    readings[3].utcOffset = -5 * 3600;
    readings[3].instant = readings[3].loggedAt + 1000;
    readings.push_back(readings[0]);
    for (std::size_t i = 0; i < readings.size(); ++i)
        g.setReading(static_cast<std::int64_t>(i + 1), readings[i]);
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(g.reading(static_cast<std::int64_t>(i + 1)), readings[i]) << "row " << i + 1;
    EXPECT_EQ(g.reading(6), std::nullopt);
    EXPECT_EQ(g.reading(0), std::nullopt);

    std::array<Reading, 8> out;
    EXPECT_EQ(g.readReadings(2, out), 4u) << "reading stops at the last logged row";
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], readings[i + 1]);

    g.clear();
    // After a clear the first reading sets the range afresh.
    g.setReading(1, readings[3]);
    EXPECT_EQ(g.reading(1), readings[3]);
    g.setRows(2);
    g.setRows(20);
    EXPECT_EQ(g.reading(1), readings[3]) << "rows kept by a shrink keep their readings";
    g.setRows(1);
    EXPECT_EQ(g.loggedRows(), 0);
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
    EXPECT_FALSE(g.index(99'999, 0).isValid()) << "no view row past the grid's last";
}

TEST(LogGrid, AMillionLoggedRowsStaySmall)
{
    LogGrid g;
    g.setFormat(u">SN|>Date|>Time|>Measure|>Temp");
    constexpr int rows = 1'000'000;
    g.setRows(rows + 3);
    for (int r = 1; r <= rows; ++r) g.setReading(r, phReading(christmasEve + r, 700 + r % 50));
    EXPECT_EQ(g.text(rows, 0), QString::number(rows));
    EXPECT_EQ(g.text(500'000, 3), u"7.00 pH");
    EXPECT_EQ(g.reading(500'001)->instant, christmasEve + 500'001);
    // Ten bytes a reading, with room reserved for growth (what is resident is
    // measured by tools/bench memory).
    EXPECT_LT(g.storageBytes(), std::size_t{16} * rows);
}

}  // namespace
