#pragma once
// A path as libxlsxwriter takes it: the C library's narrow file names, which
// it and its zip and temporary files open with fopen and open. One source per
// platform.
// - Linux: the name's bytes, as Qt encodes them.
// - Windows: the process's ANSI code page, which the program's manifest makes
//   UTF-8 (Windows 10 1903 and later), so that every name is spelled. Where
//   the code page is another (an older Windows) and lacks a letter of the path,
//   or the path is too long for a narrow call, the system's short form of the
//   path is taken, which exists only for a file or folder already there.

#include <QByteArray>
#include <QString>

#include <optional>

// Nothing when the C library cannot be given the path on this system.
std::optional<QByteArray> libraryPath(const QString& path);
