#pragma once
// Something that happened to a run besides its readings, for its record: the
// start with its port, device and interval, changes of interval and port, the
// device and the meter's frames lost and back, the journal moved or refused by
// the disk, an export saved, the run's details changed, a reading outside its
// limits, and the end. Each is kept with its instant in the run's events file.

#include <QDateTime>
#include <QString>

#include <cstdint>

struct RunEvent {
    enum class Kind : std::uint8_t {
        Start,
        Interval,
        Port,
        DeviceLost,
        DeviceBack,
        Silent,
        Heard,
        LineErrors,
        JournalMoved,
        DiskFull,
        DiskBack,
        ExportSaved,
        Sample,
        Operator,
        Calibration,
        Note,
        LowerLimit,
        UpperLimit,
        OutsideLimit,
        InsideLimit,
        End,
    };
    Kind kind = Kind::Start;
    QDateTime at;
    QString details;  // what the record says of it, in words: a port, an interval, a path, a value

    // The event's name in the record: "Start", "Interval changed", "Sample", ...
    static QString name(Kind kind);
    // Whether the kind is one of the run's details (sample, operator, ...).
    static bool isDetail(Kind kind) { return kind >= Kind::Sample && kind <= Kind::UpperLimit; }
};
