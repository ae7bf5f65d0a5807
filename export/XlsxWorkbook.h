#pragma once
// A workbook written with libxlsxwriter in constant-memory mode: each row goes
// out to a temporary file as soon as the next row starts, so memory stays flat
// however long the log is, and rows must come in order within a sheet. Every
// libxlsxwriter code comes back as an Error carrying lxw_strerror's text. The
// temporary files live in a folder of their own (XlsxTempFolder) and are gone
// once the workbook is closed or given up.

#include "base/Error.h"
#include "export/XlsxTempFolder.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

class XlsxWorkbook {
public:
    XlsxWorkbook() = default;
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // A new, empty workbook that close() writes to path. libxlsxwriter keeps
    // its temporary row data in a folder of its own in tmpDir.
    std::optional<Error> open(const QString& path, const QString& tmpDir);
    // A worksheet after the others; cells go to it from now on.
    std::optional<Error> addSheet();
    // The same, named `name` (UTF-8).
    std::optional<Error> addSheet(const QByteArray& name);
    // A text cell of the newest sheet, row and column counted from 0. An empty
    // text is a blank cell and is not written.
    std::optional<Error> writeString(std::uint32_t row, std::uint16_t col, const QByteArray& utf8);
    // A number cell of the newest sheet.
    // decimals 0 to 4 shows the number with that many digits after the point
    // ("7.00"); otherwise in the spreadsheet's general format.
    std::optional<Error> writeNumber(std::uint32_t row, std::uint16_t col, double value, int decimals = -1);
    // A date-time cell: `serial` is days since 1899-12-30 (the spreadsheet's count),
    // shown as "yyyy-mm-dd hh:mm:ss".
    std::optional<Error> writeDateTime(std::uint32_t row, std::uint16_t col, double serial);
    // The width of a column of the newest sheet, in characters.
    std::optional<Error> setColumnWidth(std::uint16_t col, double width);
    // Writes the file. The workbook is spent whatever the result. One
    // destroyed without close() is given up: nothing is written, at once.
    std::optional<Error> close();

private:
    struct Closer {
        XlsxTempFolder* temp;
        void operator()(lxw_workbook* book) const;
    };
    // Declared before the workbook, so that both outlive it.
    XlsxTempFolder temp_;
    QByteArray tmpDir_;  // libxlsxwriter reads it until the workbook is closed
    std::unique_ptr<lxw_workbook, Closer> book_{nullptr, Closer{&temp_}};
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* dateTime_ = nullptr;      // made with the first date-time cell, freed with the workbook
    std::array<lxw_format*, 5> fixed_{};  // "0" to "0.0000": made when first used, freed with it
};
