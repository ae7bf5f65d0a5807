#include "export/XlsxWorkbook.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

Error libraryError(lxw_error code, int systemError)
{
    QString text = QString::fromUtf8(lxw_strerror(code));
    if (text.endsWith(u'.')) text.chop(1);
    QString reason = u"the workbook could not be written: "_qs + text;
    if (fileOperation(code) && systemError != 0)
        reason += u" ("_qs + QString::fromLocal8Bit(std::strerror(systemError)) + u")"_qs;
    return {fileOperation(code) ? Error::Code::Disk : Error::Code::Workbook, reason};
}
// libxlsxwriter keeps each sheet's rows in a temporary file, deleted but open,
// and closes it only when the workbook is packaged far enough: a workbook_close
// that fails earlier (a full disk) leaves it open, holding its disk space until
// the program ends. This closes what workbook_close left open, whatever the
// result. It holds a second descriptor of each file meanwhile, so the file's
// number on the disk cannot go to another: a sheet's descriptor that still
// shows that file afterwards is still the library's, and its stream still open.
class SheetFiles {
public:
    explicit SheetFiles(const std::vector<lxw_worksheet*>& sheets)
    {
#ifdef Q_OS_UNIX
        for (lxw_worksheet* sheet : sheets) {
            if (!sheet->optimize_tmpfile) continue;
            const int fd = ::fileno(sheet->optimize_tmpfile);
            const int held = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (held >= 0) files_.push_back({sheet->optimize_tmpfile, fd, held});
        }
#else
        Q_UNUSED(sheets);
#endif
    }
    SheetFiles(const SheetFiles&) = delete;
    SheetFiles& operator=(const SheetFiles&) = delete;
    ~SheetFiles()
    {
#ifdef Q_OS_UNIX
        const int saved = errno;  // the library's reason is read after this
        for (const File& f : files_) {
            struct stat now {};
            struct stat held {};
            if (::fstat(f.fd, &now) == 0 && ::fstat(f.held, &held) == 0 && now.st_dev == held.st_dev &&
                now.st_ino == held.st_ino)
                std::fclose(f.stream);
            ::close(f.held);
        }
        errno = saved;
#endif
    }

private:
    struct File {
        std::FILE* stream;
        int fd;
        int held;
    };
    std::vector<File> files_;
};

// workbook_close, and every sheet's temporary file closed after it.
lxw_error closeWorkbook(lxw_workbook* book, const std::vector<lxw_worksheet*>& sheets)
{
    const SheetFiles files(sheets);
    return workbook_close(book);
}
}  // namespace

void XlsxWorkbook::Closer::operator()(lxw_workbook* book) const
{
    // Without a sheet the workbook holds no file yet; closing it would add a
    // sheet of its own, whose temporary file nothing closes.
    if (sheets->empty()) {
        lxw_workbook_free(book);
        return;
    }
#ifdef Q_OS_UNIX
    // A workbook given up (a cancel, a failure) still writes its file, which
    // the caller discards: without its rows first, so that takes no time.
    for (lxw_worksheet* sheet : *sheets) {
        if (!sheet->optimize_tmpfile || std::fflush(sheet->optimize_tmpfile) != 0) continue;
        if (::ftruncate(::fileno(sheet->optimize_tmpfile), 0) == 0) std::rewind(sheet->optimize_tmpfile);
    }
#endif
    closeWorkbook(book, *sheets);
}

std::optional<Error> XlsxWorkbook::open(const QString& path, const QString& tmpDir)
{
    tmpDir_ = QFile::encodeName(tmpDir);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir_.data();
    options.use_zip64 = LXW_FALSE;
    errno = 0;
    // On Windows the library opens its file from UTF-8 through the wide API.
#ifdef Q_OS_WIN
    const QByteArray name = path.toUtf8();
#else
    const QByteArray name = QFile::encodeName(path);
#endif
    book_.reset(workbook_new_opt(name.constData(), &options));
    const int systemError = errno;
    sheets_.clear();
    sheet_ = nullptr;
    dateTime_ = nullptr;
    fixed_ = {};
    if (!book_) return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, systemError);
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
    sheets_.push_back(sheet);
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
    const lxw_error code = closeWorkbook(book_.release(), sheets_);
    const int systemError = errno;
    sheets_.clear();
    if (code != LXW_NO_ERROR) return libraryError(code, systemError);
    return std::nullopt;
}
