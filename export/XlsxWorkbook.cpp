#include "export/XlsxWorkbook.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <xlsxwriter.h>

namespace {
// The system's reason goes with the library's where the failure was a file
// operation; elsewhere errno says nothing about it.
bool fileOperation(lxw_error code)
{
    switch (code) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return true;
        default:
            return false;
    }
}

ExportError libraryError(lxw_error code, int systemError)
{
    QString text = QString::fromUtf8(lxw_strerror(code));
    if (text.endsWith(u'.')) text.chop(1);
    QString reason = u"the workbook could not be written: "_qs + text;
    if (fileOperation(code) && systemError != 0)
        reason += u" ("_qs + QString::fromLocal8Bit(std::strerror(systemError)) + u")"_qs;
    return {fileOperation(code) ? ExportError::Kind::Disk : ExportError::Kind::Workbook, reason};
}
}  // namespace

void XlsxWorkbook::Closer::operator()(lxw_workbook* book) const
{
    workbook_close(book);
}

std::optional<ExportError> XlsxWorkbook::open(const QString& path, const QString& tmpDir)
{
    tmpDir_ = QFile::encodeName(tmpDir);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir_.data();
    options.use_zip64 = LXW_FALSE;
    errno = 0;
    book_.reset(workbook_new_opt(QFile::encodeName(path).constData(), &options));
    if (!book_) return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, errno);
    sheet_ = nullptr;
    dateTime_ = nullptr;
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::addSheet()
{
    return addSheet(QByteArray());
}

std::optional<ExportError> XlsxWorkbook::addSheet(const QByteArray& name)
{
    if (!book_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    errno = 0;
    // In constant-memory mode a sheet starts with its temporary file, the likely failure.
    lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name.isEmpty() ? nullptr : name.constData());
    if (!sheet) return libraryError(LXW_ERROR_CREATING_TMPFILE, errno);
    sheet_ = sheet;
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::writeString(std::uint32_t row, std::uint16_t col,
                                                     const QByteArray& utf8)
{
    if (utf8.isEmpty()) return std::nullopt;
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    const lxw_error code = worksheet_write_string(sheet_, row, col, utf8.constData(), nullptr);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::writeNumber(std::uint32_t row, std::uint16_t col, double value)
{
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    const lxw_error code = worksheet_write_number(sheet_, row, col, value, nullptr);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::writeDateTime(std::uint32_t row, std::uint16_t col, double serial)
{
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    if (!dateTime_) {
        dateTime_ = workbook_add_format(book_.get());
        if (!dateTime_) return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
    }
    const lxw_error code = worksheet_write_number(sheet_, row, col, serial, dateTime_);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::setColumnWidth(std::uint16_t col, double width)
{
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    const lxw_error code = worksheet_set_column(sheet_, col, col, width, nullptr);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<ExportError> XlsxWorkbook::close()
{
    if (!book_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    sheet_ = nullptr;
    dateTime_ = nullptr;
    errno = 0;
    const lxw_error code = workbook_close(book_.release());
    const int systemError = errno;
    if (code != LXW_NO_ERROR) return libraryError(code, systemError);
    return std::nullopt;
}
