#pragma once
// Why something the program asked of the system did not happen, for the port,
// the journal and the export alike: a code the caller decides by, and the
// reason in words the operator can act on (the system's own, or ours). Two
// troubles are the same when their codes are; the words may differ.

#include <QString>

struct Error {
    enum class Code {
        NoDevice,     // no device of that name, or none named for the port
        Busy,         // another program holds the device or the file
        NotSerial,    // the device is no serial port, or nothing is behind it
        DeviceGone,   // the open device went away
        NoAnswer,     // the device did not answer the open in time (a Bluetooth port out of reach)
        NoAccess,     // the user may not open it
        NoFile,       // no file of that name (or no folder on its way)
        NotJournal,   // the file is no run journal: not a regular file, empty, or not as Varnel writes one
        Folder,       // no file can be made in the folder
        Target,       // the file already there cannot be replaced
        Disk,         // reading or writing failed: a full disk, a share gone away
        FileChanged,  // another program deleted, replaced or changed the file
        Workbook,     // libxlsxwriter refused what it was given
        Log,          // the log could not be read
        Cancelled,    // the operator stopped it
        Other,
    };
    Code code = Code::Other;
    QString reason;
};
