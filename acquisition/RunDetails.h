#pragma once
// What the lab records of a run besides its readings: the sample, who measured
// it, the calibration (free text: buffers, slope, offset, date), a note, and
// the limits a reading should stay within, in the run's unit (none: no limit).

#include <QString>

#include <optional>

struct RunDetails {
    QString sample;
    QString operatorName;
    QString calibration;
    QString note;
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;

    friend bool operator==(const RunDetails&, const RunDetails&) = default;
};
