#include "export/DiskSteps.h"

#include <QDir>

#include <windows.h>

namespace {
// The system's sentences end in a full stop; the message goes on after them.
QString systemError(DWORD code)
{
    QString message = qt_error_string(static_cast<int>(code));
    while (message.endsWith(u'.')) message.chop(1);
    return message;
}

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}
}  // namespace

std::optional<Error> syncToDisk(const QString& path)
{
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Error{Error::Code::Disk,
                     u"the written file could not be opened again: "_qs + systemError(GetLastError())};
    const bool flushed = FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return Error{Error::Code::Disk,
                     u"the file could not be written to the disk: "_qs + systemError(error)};
    return std::nullopt;
}

std::optional<Error> moveIntoPlace(const QString& from, const QString& to)
{
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const DWORD error = GetLastError();
    // A spreadsheet program holds the files it has open against any change.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED)
        return Error{Error::Code::Target,
                     quoted(to) + u" is open in another program, which keeps it from being replaced"_qs};
    return Error{Error::Code::Target, quoted(to) + u" could not be replaced: "_qs + systemError(error)};
}
