#pragma once
// The reading log as an .xlsx: grid cell (row, col) goes to sheet cell (row, col),
// every value as text. A log longer than a worksheet continues on further
// sheets, each of which starts with the heading row again.

#include "base/Error.h"
#include "export/XlsxWorkbook.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class LogWorkbook {
public:
    static constexpr std::int64_t sheetRows = 1'048'576;  // the rows one worksheet holds

    // rowsPerSheet is a seam for the tests: the program always uses sheetRows,
    // and a test passes a handful so continuation sheets are checked without
    // writing a million rows. It holds the heading row too, so it is at least 2.
    explicit LogWorkbook(std::int64_t rowsPerSheet = sheetRows);

    std::optional<Error> open(const QString& path, const QString& tmpDir);
    // Row 0 is the heading row; rows come in order, row 0 first. An empty text
    // is a blank cell, and a row of blanks opens no sheet of its own.
    std::optional<Error> writeCell(std::int64_t row, int col, QStringView text);
    std::optional<Error> save();

private:
    std::optional<Error> startSheet();

    XlsxWorkbook book_;
    std::int64_t rowsPerSheet_;
    std::int64_t sheets_ = 0;
    std::vector<QByteArray> headings_;
};
