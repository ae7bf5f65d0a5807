#include "export/XlsxWorkbook.h"

#include "export/LibraryPath.h"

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

// What kind of trouble a failed file operation was: only a disk that is full
// or failing is the disk's; a file that cannot be made is the folder's, or the
// operator's rights.
Error::Code fileTrouble(lxw_error code, int systemError)
{
    switch (systemError) {
        case ENOSPC:
        case EFBIG:
        case EIO:
            return Error::Code::Disk;
        case EACCES:
        case EPERM:
        case EROFS:
            return Error::Code::NoAccess;
        case 0:
            // Without the system's word: making the workbook's file is the
            // folder's part, writing to it the disk's.
            return code == LXW_ERROR_CREATING_XLSX_FILE ? Error::Code::Folder : Error::Code::Disk;
        default:
            return Error::Code::Folder;
    }
}

Error libraryError(lxw_error code, int systemError)
{
    QString text = QString::fromUtf8(lxw_strerror(code));
    if (text.endsWith(u'.')) text.chop(1);
    QString reason = u"the workbook could not be written: "_qs + text;
    if (!fileOperation(code)) return {Error::Code::Workbook, reason};
    if (systemError != 0) reason += u" ("_qs + QString::fromLocal8Bit(std::strerror(systemError)) + u")"_qs;
    return {fileTrouble(code, systemError), reason};
}
}  // namespace

void XlsxWorkbook::Closer::operator()(lxw_workbook* book) const
{
    // A workbook given up (a cancel, a failure) is freed without packing it,
    // which takes no time; whatever temporary files it held open are let go
    // of with its folder.
    lxw_workbook_free(book);
    temp->release();
}

std::optional<Error> XlsxWorkbook::open(const QString& path, const QString& tmpDir)
{
    book_.reset();
    sheet_ = nullptr;
    dateTime_ = nullptr;
    fixed_ = {};
    if (auto error = temp_.create(tmpDir)) return error;
    const std::optional<QByteArray> name = libraryPath(path);
    const std::optional<QByteArray> temp = libraryPath(temp_.path());
    if (!name || !temp) {
        temp_.release();
        return Error{Error::Code::Folder,
                     u"the folder's name cannot be handed to the workbook writer on this "
                     "system (letters its code page lacks, or a path too long)"_qs};
    }
    tmpDir_ = *temp;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir_.data();
    options.use_zip64 = LXW_FALSE;
    errno = 0;
    book_.reset(workbook_new_opt(name->constData(), &options));
    const int systemError = errno;
    if (!book_) {
        temp_.release();
        return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, systemError);
    }
    return std::nullopt;
}

std::optional<Error> XlsxWorkbook::addSheet()
{
    return addSheet(QByteArray());
}

std::optional<Error> XlsxWorkbook::addSheet(const QByteArray& name)
{
    if (!book_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    errno = 0;
    // In constant-memory mode a sheet starts with its temporary file, the likely failure.
    lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name.isEmpty() ? nullptr : name.constData());
    if (!sheet) return libraryError(LXW_ERROR_CREATING_TMPFILE, errno);
    sheet_ = sheet;
    return std::nullopt;
}

std::optional<Error> XlsxWorkbook::writeString(std::uint32_t row, std::uint16_t col, const QByteArray& utf8)
{
    if (utf8.isEmpty()) return std::nullopt;
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    const lxw_error code = worksheet_write_string(sheet_, row, col, utf8.constData(), nullptr);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<Error> XlsxWorkbook::writeNumber(std::uint32_t row, std::uint16_t col, double value,
                                               int decimals)
{
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    lxw_format* format = nullptr;
    if (decimals >= 0 && decimals < static_cast<int>(fixed_.size())) {
        lxw_format*& made = fixed_[static_cast<std::size_t>(decimals)];
        if (!made) {
            made = workbook_add_format(book_.get());
            if (!made) return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
            static constexpr const char* patterns[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
            format_set_num_format(made, patterns[decimals]);
        }
        format = made;
    }
    const lxw_error code = worksheet_write_number(sheet_, row, col, value, format);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<Error> XlsxWorkbook::writeDateTime(std::uint32_t row, std::uint16_t col, double serial)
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

std::optional<Error> XlsxWorkbook::setColumnWidth(std::uint16_t col, double width)
{
    if (!sheet_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    const lxw_error code = worksheet_set_column(sheet_, col, col, width, nullptr);
    if (code != LXW_NO_ERROR) return libraryError(code, 0);
    return std::nullopt;
}

std::optional<Error> XlsxWorkbook::close()
{
    if (!book_) return libraryError(LXW_ERROR_NULL_PARAMETER_IGNORED, 0);
    sheet_ = nullptr;
    dateTime_ = nullptr;
    fixed_ = {};
    errno = 0;
    const lxw_error code = workbook_close(book_.release());
    const int systemError = errno;
    temp_.release();
    if (code != LXW_NO_ERROR) return libraryError(code, systemError);
    return std::nullopt;
}
