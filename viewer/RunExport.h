#pragma once
// A run saved as numbers: an .xlsx with the readings (SN a number, the instant a
// date-time cell, reading and temperature numbers with the units in the
// headings, the compensation as text) and a sheet of statistics; or a CSV file of
// the same columns. The file appears whole under its name or not at all, and an
// export may be cancelled from another thread while it runs.

#include "base/Error.h"
#include "viewer/JournalReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>

namespace runexport {
inline constexpr std::int64_t sheetRows = 1'048'576;  // the rows one worksheet holds

// Shared with the thread that saves: how far it got, and the operator's cancel.
struct Progress {
    std::atomic<std::int64_t> rows{0};  // readings written so far
    std::atomic<bool> cancel{false};
};

// The headings of the readings' columns for a run of `mode`.
QStringList headings(MeasureMode mode);
// CSV when the path ends in ".csv", otherwise a workbook.
bool isCsv(const QString& path);
// Writes `run` to `path`. With `progress` it counts the readings written and
// stops soon after `cancel` is set, returning an error and leaving no file (a
// cancel that comes after the file is in place changes nothing). rowsPerSheet is
// a seam for the tests (at least 2): a run longer than a sheet goes on on
// further sheets, each with the headings.
std::optional<Error> save(const JournalRun& run, const QString& path, Progress* progress = nullptr,
                          std::int64_t rowsPerSheet = sheetRows);
// The spreadsheet's day count for an instant, on the clock it was logged by:
// days since 1899-12-30, and before 1900-03-01 since 1899-12-31, as spreadsheet
// programs count them (their calendar has a 1900-02-29 that never was).
// Nothing before 1900-01-01, which their calendar does not hold.
std::optional<double> spreadsheetSerial(std::int64_t at, std::int32_t offset);
}  // namespace runexport
