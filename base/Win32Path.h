#pragma once
// A path as Windows' own wide file calls take it (CreateFileW, MoveFileExW, ...):
// absolute, with backslashes, and in the \\?\ form that lifts their limit of
// MAX_PATH (260) characters, \\?\UNC\server\share\... for a network share.
// Windows only.

#include <QString>

#include <string>

std::wstring win32Path(const QString& path);

// A path the system gave back in the \\?\ form, without it: for the calls
// (and the operator) that do not take it.
QString withoutVerbatim(const QString& path);
