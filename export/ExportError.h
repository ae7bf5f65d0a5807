#pragma once
// Why an export did not save: the kind of step that failed and a reason in
// words the operator can act on.

#include <QString>

struct ExportError {
    enum class Kind {
        Folder,    // no new file can be made in the target's folder
        Target,    // the file already there cannot be replaced
        Disk,      // writing the file failed: a full disk, a share gone away
        Workbook,  // libxlsxwriter refused what it was given
        Log,       // a cell of the log could not be read
    };
    Kind kind;
    QString reason;
};
