#include "base/Win32Path.h"
#include "export/XlsxTempFolder.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <windows.h>

namespace {
// FileDispositionInfoEx (Windows 10 1607), which MinGW's headers keep behind a
// later target version.
constexpr auto dispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// The file moved, through its handle, to a new name in the system's temporary
// folder; false where that is on another disk.
bool moveAside(HANDLE file)
{
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (temp.isEmpty()) return false;
    const std::wstring name = win32Path(
        temp + u"/varnel-%1.tmp"_qs.arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0')));
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes));
}

// Cut to nothing, which frees its space, and its name taken away from the
// folder while the library's handle is still open: at once where the file
// system can (POSIX deletion), else moved aside to be deleted when that handle
// closes.
void letGo(const std::wstring& file)
{
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileW(file.c_str());
        return;
    }
    LARGE_INTEGER start{};
    if (SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) SetEndOfFile(h);
    FILE_DISPOSITION_INFO_EX now{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
    if (!SetFileInformationByHandle(h, dispositionEx, &now, sizeof now)) {
        moveAside(h);
        FILE_DISPOSITION_INFO later{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &later, sizeof later);
    }
    CloseHandle(h);
}
}  // namespace

// libxlsxwriter's temporary files are opened to be deleted when closed. Those
// it left open are the files still in the folder, each let go of through a
// handle of our own. The library's streams are flushed first, so that the
// program's end has nothing left to write to them.
void XlsxTempFolder::release()
{
    if (path_.isEmpty()) return;
    const int saved = errno;
    std::fflush(nullptr);
    const std::wstring folder = win32Path(path_);
    WIN32_FIND_DATAW found{};
    const HANDLE list = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (list != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                QDir(path_ + u'/' + QString::fromStdWString(name)).removeRecursively();
            else
                letGo(folder + L'\\' + name);
        } while (FindNextFileW(list, &found));
        FindClose(list);
    }
    RemoveDirectoryW(folder.c_str());
    path_.clear();
    errno = saved;
}
