#pragma once
// The sampling intervals a run was logged at, as its events file beside the
// journal records them: the start's and each change, with the number of
// readings logged before it (its rows from SN that + 1 on were taken at it). Only
// the lines that name an interval are read; a file that is not there, is no
// regular file or reads otherwise gives none.

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

struct IntervalFrom {
    std::int64_t afterReadings = 0;  // the readings logged before it
    double seconds = 0;
};

// The intervals of the run whose journal is `journalPath`, in their order.
std::vector<IntervalFrom> recordedIntervals(const QString& journalPath);
// The same from the events file's bytes.
std::vector<IntervalFrom> intervalsIn(std::string_view events);
