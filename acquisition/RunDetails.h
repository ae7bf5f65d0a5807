#pragma once
// What the lab records of a run besides its readings: the sample, who measured
// it, the calibration (free text: buffers, slope, offset, date), a note, and
// the limits a reading should stay within, in the run's unit (none: no limit).

#include "acquisition/RunEvent.h"
#include "meter/MeasureMode.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

struct RunDetails {
    QString sample;
    QString operatorName;
    QString calibration;
    QString note;
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;

    friend bool operator==(const RunDetails&, const RunDetails&) = default;
};

// The entries that record a change of details from `before` to `after`, one per
// detail changed, in the fields' order, each at `at`; limits in `mode`'s unit.
std::vector<RunEvent> detailChanges(const RunDetails& before, const RunDetails& after, MeasureMode mode,
                                    const QDateTime& at);
