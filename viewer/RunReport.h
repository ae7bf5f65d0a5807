#pragma once
// The report of a run, a PDF to print and sign: Varnel's name and version, the
// journal's path, who measured what and how it was calibrated with each
// detail's history, the devices, start, end and duration, the chart of the run
// (and one per day past a day) with its gaps and limits, the statistics, the
// excursions, the events, whether the record is as written and its final
// fingerprint, and lines to sign; "page N of M" on every page. Drawn with
// QPdfWriter as lines and text, written under a temporary name and put in
// place whole. Needs a QGuiApplication, on any thread.

#include "viewer/GapRule.h"
#include "viewer/JournalReader.h"
#include "viewer/RunProof.h"
#include "viewer/RunRecord.h"
#include "viewer/RunStatistics.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

struct ReportContent {
    std::shared_ptr<const JournalRun> run;
    RunStatistics figures;  // of the whole run
    GapRule gap;            // when a step between readings is a gap
    RunRecord record;
    RunProof proof;
    QDateTime made;  // when the report is made
};

// Events and excursions listed in a report at most; the rest are counted.
inline constexpr std::size_t reportedEvents = 10'000;

// Writes the report to `path`. Why not when it could not (nothing is then
// left under that name; an older file there is kept); `cancel` stops it, leaving none.
std::optional<Error> writeReport(const ReportContent& content, const QString& path,
                                 const std::atomic<bool>* cancel = nullptr);
// Reads the journal at `journalPath` and its record, all of it, for a report made at `made`.
// Why not when it cannot be read as a journal.
std::optional<Error> readReportContent(const QString& journalPath, const QDateTime& made,
                                       ReportContent& content, const std::atomic<bool>* cancel = nullptr);
