#pragma once
// Something that happened to a run besides its readings, for its record: the
// start with its port, device and interval, changes of interval and port, the
// device and the meter's frames lost and back, the journal moved or refused by
// the disk, an export saved, the run's details changed, a reading outside its
// limits, and the end. Each is kept with its instant in the run's events file.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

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
    // The kind an events file's name stands for; nothing for a name Varnel never writes.
    static std::optional<Kind> kindOf(QStringView name);
    // Whether the kind is one of the run's details (sample, operator, ...).
    static bool isDetail(Kind kind) { return kind >= Kind::Sample && kind <= Kind::UpperLimit; }
};
