#pragma once
// The reading log's grid: rows addressed from 0, row 0 the heading row, each
// logged row holding one reading, whose cell texts are made from it whenever
// they are asked for. A reading is kept in ten bytes (its moment, its counts
// and flags, its temperature), so a million rows take little memory. Shown by
// LogGridView.

#include "acquisition/LogRows.h"
#include "meter/Reading.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class LogGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int designRows = 12;
    static constexpr int designCols = 5;

    explicit LogGrid(QObject* parent = nullptr);

    // "|"-separated headings of columns 0, 1, ...; a leading ">" right-aligns a
    // column, "<" left-aligns, "^" centres. Sets the number of columns.
    void setFormat(QStringView format);
    void setColumnWidth(int col, int twips);
    int columnWidth(int col) const;
    // Every reading and every heading goes; the numbers of rows and columns stay.
    void clear();
    // Row r is the first scrollable row shown under the heading row.
    void setTopRow(std::int64_t row);
    std::int64_t topRow() const { return topRow_; }
    // The number of rows, heading row included; a larger number adds empty rows.
    std::int64_t rows() const { return rows_; }
    void setRows(std::int64_t rows);
    int columns() const { return static_cast<int>(headings_.size()); }
    Qt::Alignment columnAlignment(int col) const;

    // Row r holds the reading logged r-th: rows are logged in order, each once,
    // so r is loggedRows() + 1. Throws std::out_of_range for any other row,
    // one outside the grid, and a moment more than 68 years from the log's first.
    void setReading(std::int64_t row, const Reading& reading);
    std::optional<Reading> reading(std::int64_t row) const;
    // Rows 1 to loggedRows() hold readings.
    std::int64_t loggedRows() const { return static_cast<std::int64_t>(readings_.size()); }
    // The readings, for a copy of the log that outlives what comes after.
    const LogRows& readings() const { return readings_; }
    // The readings of rows first, first + 1, ... into out, for reading a
    // million rows fast; how many were read before the last logged row.
    std::size_t readReadings(std::int64_t first, std::span<Reading> out) const;

    // The text cell (row, col) shows: row 0's headings; SN, Date, Time, Measure
    // and, for a pH reading, Temp of a logged row; empty otherwise. Throws
    // std::out_of_range outside the grid's rows and columns.
    QString text(std::int64_t row, int col) const;

    // Bytes held for the readings and headings, for the benchmark and the memory check.
    std::size_t storageBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void topRowChanged(std::int64_t row);
    void columnWidthChanged(int col, int twips);

private:
    Reading readingAt(std::size_t index) const;
    void checkCell(std::int64_t row, int col) const;

    LogRows readings_;  // row r's at index r - 1
    std::int64_t rows_ = designRows;
    std::vector<QString> headings_;
    std::vector<Qt::Alignment> align_;
    std::vector<int> widths_;
    std::int64_t topRow_ = 1;
};
