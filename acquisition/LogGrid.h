#pragma once
// The reading log's grid: a table of text cells addressed by row and column
// from 0, row 0 the heading row. It is the only store of logged readings, so
// rows are kept compactly (one packed byte run per row in a shared arena) to
// hold a million rows in little memory. Shown by LogGridView.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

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

    // Bytes held for the texts, for the benchmark and the memory check.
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

    std::vector<RowRef> rows_;
    QByteArray arena_;
    std::size_t garbage_ = 0;  // arena bytes no row refers to any more
    std::vector<Qt::Alignment> align_;
    std::vector<int> widths_;
    std::int64_t topRow_ = 1;
};
