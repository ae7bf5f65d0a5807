#pragma once
// The runs in the journal folder, for the list: each journal summed up from its
// head and its tail only (the heading, the first and the last row), so a folder
// of thousands of journals of a million rows each lists at once. A journal read
// before is read again only when its size or time changed.

#include "meter/MeasureMode.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

struct RunSummary {
    QString path;
    QString fileName;
    MeasureMode mode = MeasureMode::Ph;
    bool readable = false;  // a journal; otherwise `problem` says why not
    QString problem;
    bool hasRows = false;
    std::int64_t startAt = 0;  // the first row's instant (seconds since the epoch, UTC)
    std::int32_t startOffset = 0;
    std::int64_t endAt = 0;  // the last row's
    std::int32_t endOffset = 0;
    std::int64_t readings = 0;  // the last row's SN: the program numbers a run's rows from 1
    bool deviceColumn = false;  // the journal names each row's device (older ones do not)
    QString firstDevice;        // the first row's device
    QString lastDevice;         // the last row's
    qint64 size = 0;
    QDateTime modified;
};

// One journal summed up from its head and tail.
RunSummary summarizeJournal(const QString& path);

class RunIndex {
public:
    // The journals (*.csv) of `folder`, newest start first.
    const std::vector<RunSummary>& refresh(const QString& folder);
    const std::vector<RunSummary>& runs() const { return runs_; }

private:
    std::vector<RunSummary> runs_;
    QHash<QString, RunSummary> known_;
};
