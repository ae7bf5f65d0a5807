#pragma once
// The steps of a staged file that are the system's own: putting a written file
// on the disk, putting it in the place of the target in one step, and keeping
// a temporary file out of the operator's sight. One source per platform.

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
// Windows: why a file could not be put in the place of `to`, from the move's
// error and that of an open of `to` for deleting it, shared with everyone
// (ERROR_ACCESS_DENIED stands both for a file another program holds and for
// one the operator may not change).
std::optional<Error> replaceError(const QString& to, unsigned long moveError, unsigned long probeError);
// Marks a temporary file or folder hidden where the system needs more than a
// name beginning with a dot for that (Windows).
void hide(const QString& path);
// The path as the operator reads it in a message, in quotes.
inline QString quoted(const QString& path)
{
    return u"\""_qs + QDir::toNativeSeparators(path) + u"\""_qs;
}
