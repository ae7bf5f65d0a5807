#include "base/Win32Path.h"
#include "export/DiskSteps.h"

#include <QThread>

#include <windows.h>

namespace {
// An antivirus or the indexer may hold a new file for a moment after it was
// written: the move is tried again for about half a second before it counts
// as failed.
constexpr int moveAttempts = 6;
constexpr unsigned long firstPauseMs = 20;

// The system's sentences end in a full stop; the message goes on after them.
QString systemError(DWORD code)
{
    QString message = qt_error_string(static_cast<int>(code));
    while (message.endsWith(u'.')) message.chop(1);
    return message;
}

bool heldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// ERROR_ACCESS_DENIED stands both for a file another program holds open and
// for a file the operator may not change: asking for the right to delete it,
// shared with everyone, tells them apart.
DWORD whyNotReplaced(const QString& to)
{
    const HANDLE probe =
        CreateFileW(win32Path(to).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(probe);
    return ERROR_ACCESS_DENIED;  // the file takes a delete: it was its folder, or the moment
}
}  // namespace

std::optional<Error> replaceError(const QString& to, unsigned long moveError, unsigned long probeError)
{
    if (heldByAnother(moveError) || heldByAnother(probeError))
        return Error{Error::Code::Busy,
                     quoted(to) + u" is open in another program, which keeps it from being replaced"_qs};
    if (moveError == ERROR_ACCESS_DENIED)
        return Error{Error::Code::NoAccess,
                     quoted(to) + u" may not be replaced by you (its permissions, or its folder's)"_qs};
    return Error{Error::Code::Target, quoted(to) + u" could not be replaced: "_qs + systemError(moveError)};
}

std::optional<Error> syncToDisk(const QString& path)
{
    const HANDLE file = CreateFileW(win32Path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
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
    const std::wstring source = win32Path(from);
    const std::wstring target = win32Path(to);
    DWORD error = 0;
    unsigned long pause = firstPauseMs;
    for (int attempt = 0; attempt < moveAttempts; ++attempt) {
        if (attempt > 0) {
            QThread::msleep(pause);
            pause *= 2;
        }
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return std::nullopt;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION && error != ERROR_ACCESS_DENIED)
            break;  // nothing that passes
    }
    return replaceError(to, error, error == ERROR_ACCESS_DENIED ? whyNotReplaced(to) : 0);
}

void hide(const QString& path)
{
    const std::wstring name = win32Path(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}
