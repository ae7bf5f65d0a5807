#pragma once
// The reading log's grid: a table of text cells addressed by row and column
// from 0, row 0 the heading row, and beside each logged row's texts a numeric
// record of what the chart plots. Rows are kept compactly (one packed byte run
// per row in a shared arena, ten bytes of record) to hold a million rows in
// little memory. Shown by LogGridView.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// What the chart plots of a logged row: its instant (seconds since the epoch,
// on the run's time line) and the numbers its Measure and Temp cells begin with,
// kept as the meter's counts so that they give exactly the numbers read from
// the texts.
struct RowRecord {
    static constexpr double decimalScale[4] = {1, 10, 100, 1000};

    std::int64_t instant = 0;
    std::int32_t readingCounts = 0;    // the reading x 10^readingDecimals
    std::uint8_t readingDecimals = 0;  // 0, 1 or 2
    bool hasTemperature = false;       // pH rows only
    std::int16_t tempValue = 0;        // tenths of a degree Celsius, as the meter sends it
    bool celsius = true;               // the Temp cell shows deg C; false: deg F

    // Counts over a power of ten, correctly rounded: the very number the cell's text reads back as.
    double reading() const { return readingCounts / decimalScale[readingDecimals & 3]; }
    // The Temp cell's number in tenths of the unit it shows: 250 for 25.0°C, 770 for 77.0°F.
    std::int32_t temperatureTenths() const;
    double temperature() const { return temperatureTenths() / 10.0; }
    bool operator==(const RowRecord&) const = default;
};
class LogGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int designRows = 12;
    static constexpr int designCols = 5;

    explicit LogGrid(QObject* parent = nullptr);

    // "|"-separated headings of columns 0, 1, ...; a leading ">" right-aligns a
    // column, "<" left-aligns, "^" centres. Sets the number of columns.
    void setFormatString(QStringView format);
    void setColWidth(int col, int twips);
    int ColWidth(int col) const;
    // Every text, headings included, becomes empty; rows and columns stay.
    void Clear();
    // Row r is the first scrollable row shown under the heading row.
    void setTopRow(std::int64_t row);
    std::int64_t TopRow() const { return topRow_; }
    // The number of rows, heading row included; a larger number adds empty rows.
    std::int64_t Rows() const { return static_cast<std::int64_t>(rows_.size()); }
    void setRows(std::int64_t rows);
    int Cols() const { return static_cast<int>(align_.size()); }
    Qt::Alignment ColAlignment(int col) const;
    // Throw std::out_of_range outside the grid's rows and columns.
    QString TextMatrix(std::int64_t row, int col) const;
    void setTextMatrix(std::int64_t row, int col, QStringView text);

    // The record beside row r's texts; Clear removes it with them. Throws
    // std::out_of_range outside the grid's rows, and for an instant more than
    // 68 years from the log's first.
    void setRecord(std::int64_t row, const RowRecord& record);
    std::optional<RowRecord> record(std::int64_t row) const;
    // The records of rows first, first + 1, ... into out, for reading a million
    // rows fast; the number of rows read before one without a record or the
    // grid's end.
    std::size_t readRecords(std::int64_t first, std::span<RowRecord> out) const;

    // Bytes held for the texts and records, for the benchmark and the memory check.
    std::size_t storageBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void topRowChanged(std::int64_t row);
    void colWidthChanged(int col, int twips);

private:
    // A row's cells as UTF-8 joined by unit separators, at offset << 16 | size in arena_.
    using RowRef = std::uint64_t;
    static constexpr char cellSeparator = '\x1f';

    QByteArrayView rowBytes(std::int64_t row) const;
    void checkCell(std::int64_t row, int col) const;
    void storeRow(std::int64_t row, const QByteArray& bytes);
    void compact();

    // A record in ten bytes, in three arrays that pad nothing: the instant from
    // epoch_; the reading's counts x 16 with its decimals, whether it has a
    // temperature and the unit in the low four bits; the temperature's counts.
    static constexpr std::int32_t noValue = std::numeric_limits<std::int32_t>::min();

    std::vector<RowRef> rows_;
    std::vector<std::int32_t> instants_;
    std::vector<std::int32_t> readings_;
    std::vector<std::int16_t> temperatures_;
    std::int64_t epoch_ = 0;
    QByteArray arena_;
    std::size_t garbage_ = 0;  // arena bytes no row refers to any more
    std::vector<Qt::Alignment> align_;
    std::vector<int> widths_;
    std::int64_t topRow_ = 1;
};
