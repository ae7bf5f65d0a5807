#pragma once
// A folder of its own for one workbook's temporary files, made in the folder
// the workbook goes to, so that its rows wait on that disk (a disk that fills
// up fails the save instead of shortening the sheet). libxlsxwriter closes a
// temporary file only once it has packed it: a workbook it could not finish,
// or one given up, leaves some open until the program ends. release() lets go
// of them (their buffers written out, their disk space and names freed) and
// removes the folder, without reaching into the library. One source per
// platform, each finding through the system what the library left open:
// - Linux: the files are deleted as they are made; those left open are closed.
// - Windows: a file the library holds open cannot be closed by anyone else: it
//   is emptied, and its name taken away at once where the file system allows
//   (NTFS), else moved to the system's temporary folder on the same disk; it
//   goes when the program ends.

#include "base/Error.h"

#include <QString>

#include <optional>

class XlsxTempFolder {
public:
    XlsxTempFolder() = default;
    ~XlsxTempFolder() { release(); }
    XlsxTempFolder(const XlsxTempFolder&) = delete;
    XlsxTempFolder& operator=(const XlsxTempFolder&) = delete;

    // A new, empty, hidden folder in `parent`.
    std::optional<Error> create(const QString& parent);
    // Its path; empty before create() and after release().
    const QString& path() const { return path_; }
    // Once the workbook is closed or freed: whatever of the folder the library
    // still holds is let go of, and the folder is gone.
    void release();

private:
    QString path_;
};
