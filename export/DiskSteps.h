#pragma once
// The two steps of a staged file that are the system's own: putting a written
// file on the disk, and putting it in the place of the target in one step. One
// source per platform.

#include "base/Error.h"

#include <QDir>
#include <QString>

#include <optional>

// Writes what the system still buffers for the file to the disk, where a full
// disk or a failing network share shows itself at the latest.
std::optional<Error> syncToDisk(const QString& path);
// Renames `from` over `to`, replacing a file there at once, never leaving a
// moment without one.
std::optional<Error> moveIntoPlace(const QString& from, const QString& to);
// The path as the operator reads it in a message, in quotes.
inline QString quoted(const QString& path)
{
    return u"\""_qs + QDir::toNativeSeparators(path) + u"\""_qs;
}
