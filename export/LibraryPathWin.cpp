#include "base/Win32Path.h"
#include "export/LibraryPath.h"

#include <QDir>

#include <vector>
#include <windows.h>

namespace {
// The C library's narrow calls go as far as MAX_PATH; libxlsxwriter adds the
// name of a temporary file of its own to a folder's path.
constexpr qsizetype longestNarrow = MAX_PATH - 32;

// The path in the ANSI code page, when it spells every letter and is short enough.
std::optional<QByteArray> inCodePage(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const auto* wide = reinterpret_cast<const wchar_t*>(native.utf16());
    const int length = static_cast<int>(native.size());
    if (length == 0) return std::nullopt;
    const UINT codePage = GetACP();
    // UTF-8 spells everything; it takes neither of the checks' arguments.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* check = codePage == CP_UTF8 ? nullptr : &lossy;
    const int size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, nullptr, check);
    if (size <= 0 || lossy || size >= longestNarrow) return std::nullopt;
    QByteArray narrow(size, Qt::Uninitialized);
    if (WideCharToMultiByte(codePage, flags, wide, length, narrow.data(), size, nullptr, check) != size ||
        lossy)
        return std::nullopt;
    return narrow;
}

// The system's short form of a path that exists (C:\Users\JRGEN~1\...);
// empty where the volume keeps no short names.
QString shortForm(const QString& path)
{
    const std::wstring full = win32Path(path);
    const DWORD size = GetShortPathNameW(full.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::vector<wchar_t> buffer(size);
    const DWORD n = GetShortPathNameW(full.c_str(), buffer.data(), size);
    if (n == 0 || n >= size) return {};
    // Back from the \\?\ form, which the C library's calls do not take.
    return withoutVerbatim(QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(n)));
}
}  // namespace

std::optional<QByteArray> libraryPath(const QString& path)
{
    if (auto narrow = inCodePage(path)) return narrow;
    const QString shortPath = shortForm(path);
    if (shortPath.isEmpty()) return std::nullopt;
    return inCodePage(shortPath);
}
