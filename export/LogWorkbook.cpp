#include "export/LogWorkbook.h"

#include <algorithm>

namespace {
constexpr int sheetCols = 16'384;
}

LogWorkbook::LogWorkbook(std::int64_t rowsPerSheet)
    : rowsPerSheet_(std::clamp<std::int64_t>(rowsPerSheet, 2, sheetRows))
{
}

std::optional<Error> LogWorkbook::open(const QString& path, const QString& tmpDir)
{
    sheets_ = 0;
    headings_.clear();
    if (auto error = book_.open(path, tmpDir)) return error;
    return startSheet();
}

std::optional<Error> LogWorkbook::writeCell(std::int64_t row, int col, QStringView text)
{
    if (row < 0 || col < 0 || col >= sheetCols)
        return Error{Error::Code::Log, u"the log has a cell no sheet can hold"_qs};
    const QByteArray utf8 = text.toUtf8();
    const auto sheetCol = static_cast<std::uint16_t>(col);
    if (row == 0) {
        if (headings_.size() <= static_cast<std::size_t>(col)) headings_.resize(col + 1);
        headings_[col] = utf8;
        return book_.writeString(0, sheetCol, utf8);
    }
    if (utf8.isEmpty()) return std::nullopt;
    const std::int64_t rowsBelowHeadings = rowsPerSheet_ - 1;
    const std::int64_t sheet = (row - 1) / rowsBelowHeadings;
    while (sheets_ <= sheet) {
        if (auto error = startSheet()) return error;
    }
    return book_.writeString(static_cast<std::uint32_t>((row - 1) % rowsBelowHeadings + 1), sheetCol, utf8);
}

std::optional<Error> LogWorkbook::save()
{
    return book_.close();
}

std::optional<Error> LogWorkbook::startSheet()
{
    if (auto error = book_.addSheet()) return error;
    ++sheets_;
    // A continuation sheet is read on its own: it gets the headings again.
    for (std::size_t c = 0; c < headings_.size(); ++c) {
        if (auto error = book_.writeString(0, static_cast<std::uint16_t>(c), headings_[c])) return error;
    }
    return std::nullopt;
}
