#include "acquisition/RunJournalFile.h"
#include "base/Win32Path.h"

#include <QFile>

#include <cstring>
#include <windows.h>

namespace {
Error systemError(Error::Code code, DWORD error)
{
    return {code, qt_error_string(static_cast<int>(error))};
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Which file a handle is: its volume's serial number and its id there. ReFS
// (and Dev Drives) give files 128-bit ids, which only FileIdInfo tells whole;
// NTFS's fit the 64 bits of the older call, which FAT and older systems answer.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

bool identity(HANDLE file, Identity& id, qint64* size = nullptr)
{
    FILE_ID_INFO full{};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool whole = GetFileInformationByHandleEx(file, FileIdInfo, &full, sizeof full);
    if ((!whole || size) && !GetFileInformationByHandle(file, &info)) return false;
    if (whole) {
        id.volume = full.VolumeSerialNumber;
        std::memcpy(&id.low, full.FileId.Identifier, sizeof id.low);
        std::memcpy(&id.high, full.FileId.Identifier + sizeof id.low, sizeof id.high);
    } else {
        id.volume = info.dwVolumeSerialNumber;
        id.low = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.high = 0;
    }
    if (size)
        *size =
            static_cast<qint64>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return true;
}
}  // namespace

std::optional<Error> RunJournalFile::create(const QString& path)
{
    close();
    path_ = path;
    goodSize_ = 0;
    damaged_ = false;
    // Appending: every write lands at the file's end, wherever another program
    // left it. Others may read the journal, and write it (which is noticed),
    // but not delete, rename or replace it while it is open: Windows would keep
    // a deleted file's name until the handle closes, and the rows written
    // meanwhile would go with it.
    const HANDLE file =
        CreateFileW(win32Path(path).c_str(), FILE_APPEND_DATA | GENERIC_READ | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return systemError(Error::Code::Folder, GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(file);
    Identity id;
    const bool known = identity(file, id);
    device_ = id.volume;
    fileId_ = id.low;
    fileIdHigh_ = id.high;
    if (!known) {
        const Error error = systemError(Error::Code::Other, GetLastError());
        close();
        return error;
    }
    return std::nullopt;
}

std::optional<Error> RunJournalFile::append(const QByteArray& bytes)
{
    const HANDLE file = handleOf(handle_);
    qsizetype done = 0;
    DWORD error = 0;
    while (done < bytes.size() && error == 0) {
        DWORD n = 0;
        if (!WriteFile(file, bytes.constData() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
            error = GetLastError();
        else if (n == 0)
            error = ERROR_DISK_FULL;
        done += n;
    }
    // Only what reached the device counts.
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    if (error == 0) {
        goodSize_ += bytes.size();
        return std::nullopt;
    }
    if (done > 0) {
        // Cut a partly written line off again; an appending handle cannot, so
        // the path is opened once more for that.
        const HANDLE cut = CreateFileW(win32Path(path_).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER at{};
        at.QuadPart = goodSize_;
        const bool cutOff = cut != INVALID_HANDLE_VALUE && SetFilePointerEx(cut, at, nullptr, FILE_BEGIN) &&
                            SetEndOfFile(cut);
        if (cut != INVALID_HANDLE_VALUE) CloseHandle(cut);
        if (!cutOff) damaged_ = true;
    }
    return systemError(Error::Code::Disk, error);
}

bool RunJournalFile::changed() const
{
    if (damaged_) return true;
    Identity id;
    qint64 size = 0;
    if (!identity(handleOf(handle_), id, &size) || size != goodSize_) return true;
    // What the name leads to now, opened without taking anything from anyone.
    const HANDLE named =
        CreateFileW(win32Path(path_).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return true;
    const bool same =
        identity(named, id) && id.volume == device_ && id.low == fileId_ && id.high == fileIdHigh_;
    CloseHandle(named);
    return !same;
}

bool RunJournalFile::touched() const
{
    // No other program may write to the file while it is open here.
    return false;
}

void RunJournalFile::acceptTouch() {}

std::optional<QByteArray> RunJournalFile::readBack() const
{
    QByteArray bytes(goodSize_, Qt::Uninitialized);
    qint64 done = 0;
    while (done < goodSize_) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(done & 0xffffffff);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
        DWORD n = 0;
        if (!ReadFile(handleOf(handle_), bytes.data() + done, static_cast<DWORD>(goodSize_ - done), &n,
                      &at) ||
            n == 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

void RunJournalFile::close()
{
    if (!isOpen()) return;
    const bool empty = goodSize_ == 0 && !changed();
    CloseHandle(handleOf(handle_));
    handle_ = noHandle;
    if (empty) QFile::remove(path_);
}
