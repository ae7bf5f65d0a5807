#include "viewer/JournalFile.h"

#include <QDir>

#include <algorithm>
#include <string_view>
#include <windows.h>

namespace {
QString systemReason(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    if (reason.endsWith(u'.')) reason.chop(1);
    return reason;
}

// The system's reason, with the code a caller decides by.
Error systemError(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {Error::Code::NoFile, systemReason(error)};
        case ERROR_ACCESS_DENIED:
            return {Error::Code::NoAccess, systemReason(error)};
        case ERROR_SHARING_VIOLATION:
            return {Error::Code::Busy, systemReason(error)};
        default:
            return {Error::Code::Other, systemReason(error)};
    }
}

HANDLE asHandle(std::intptr_t h)
{
    return reinterpret_cast<HANDLE>(h);
}
}  // namespace

JournalFile::~JournalFile()
{
    close();
}

void JournalFile::close()
{
    if (handle_ != -1) CloseHandle(asHandle(handle_));
    handle_ = -1;
}

std::optional<Error> JournalFile::open(const QString& path)
{
    close();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // A reserved name (COM1, CON, NUL, with any extension) is a device, whatever folder it is named in.
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH * 4, full, nullptr);
    if (length > 0 && length < MAX_PATH * 4 && std::wstring_view(full, length).starts_with(L"\\\\.\\"))
        return Error{Error::Code::NotJournal, u"it is a device, not a regular file"_qs};
    const HANDLE h =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return systemError(GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        close();
        return Error{Error::Code::NotJournal, u"it is not a regular file"_qs};
    }
    state_.identity = {info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    state_.size =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // 100 ns steps since 1601, as nanoseconds: only compared.
    state_.modified =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                  info.ftLastWriteTime.dwLowDateTime) *
        100;
    return std::nullopt;
}

JournalFile::Read JournalFile::read(std::int64_t at, char* data, std::int64_t count)
{
    if (handle_ == -1) return {0, Error{Error::Code::Other, u"the file is not open"_qs}};
    std::int64_t done = 0;
    while (done < count) {
        OVERLAPPED where{};
        const auto offset = static_cast<std::uint64_t>(at + done);
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::int64_t>(count - done, 1 << 30));
        if (!ReadFile(asHandle(handle_), data + done, want, &n, &where)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            return {0, Error{Error::Code::Disk, systemReason(error)}};
        }
        if (n == 0) break;
        done += n;
    }
    return {done, std::nullopt};
}
