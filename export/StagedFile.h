#pragma once
// A file that appears under its name only when it is complete: it is written
// under a temporary name in the target's folder and renamed over the target on
// commit, so a failure never leaves a half file under the target's name, and a
// file already there stays as it was until the new one is whole. (QSaveFile
// does this for files Qt writes; libxlsxwriter opens its file by name itself.)

#include "base/Error.h"

#include <QString>

#include <optional>

class StagedFile {
public:
    explicit StagedFile(QString target);
    ~StagedFile();  // removes the temporary file unless it was committed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the empty temporary file. Fails when the folder takes no new file or
    // the target is there and cannot be replaced.
    std::optional<Error> create();
    const QString& stagingPath() const { return staging_; }
    QString folder() const;
    // Flushes the temporary file to the disk and renames it over the target.
    std::optional<Error> commit();

private:
    QString target_;
    QString staging_;
    bool committed_ = false;
};
