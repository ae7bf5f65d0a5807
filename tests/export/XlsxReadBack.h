#pragma once
// An .xlsx read back by an independent reader (openpyxl under the system's
// Python), so the tests see the cells as a spreadsheet program would.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class XlsxReadBack {
public:
    explicit XlsxReadBack(const QString& path);

    // Empty when the file was read; otherwise what went wrong.
    const QString& error() const { return error_; }
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    QString sheetName(int sheet) const;
    // The rows up to the last one holding a cell (openpyxl's max_row).
    int rowCount(int sheet) const;
    // The columns up to the last one holding a cell (openpyxl's max_column).
    int colCount(int sheet) const;
    // Sheet cell (row, col), both from 1: its text; "" for a blank cell; a
    // marked value for a cell that does not hold text, so it fails comparisons.
    QString text(int sheet, int row, int col) const;
    // openpyxl's data_type of a cell ("s" text, "n" number, "d" date-time), its
    // value as Python's str() gives it, and its number format; empty for a blank cell.
    QString type(int sheet, int row, int col) const;
    QString value(int sheet, int row, int col) const;
    QString numberFormat(int sheet, int row, int col) const;
    // Row `row` of a sheet, columns 1 to `cols`.
    QStringList rowTexts(int sheet, int row, int cols) const;
    // The width a column was given, in characters; 0 for one left at the sheet's default.
    double columnWidth(int sheet, int col) const;

private:
    struct Cell {
        QString type;  // openpyxl's data_type: "s" for text
        QString value;
        QString format;
    };
    const Cell* cell(int sheet, int row, int col) const;
    struct Sheet {
        QString name;
        std::vector<std::vector<Cell>> rows;  // a blank cell has an empty type
        QHash<int, double> widths;            // by column, from 1
    };
    std::vector<Sheet> sheets_;
    QString error_;
};
