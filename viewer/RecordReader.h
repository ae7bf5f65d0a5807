#pragma once
// A run's record read back beside its readings: the entries of its events
// file, and the chains of both its files, followed as the run grows. The
// events file is read before the journal, so no event read names a reading
// the journal did not have on the disk by then.

#include "viewer/ChainReader.h"
#include "viewer/RunProof.h"
#include "viewer/RunRecord.h"

#include <QString>

#include <atomic>
#include <optional>

class RecordReader {
public:
    explicit RecordReader(const QString& journalPath);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Reads what both files hold beyond what was read; false when `cancel` stopped it.
    bool readMore(const std::atomic<bool>* cancel = nullptr);
    // The verdict on what was read. `live`: the run is still being logged.
    RunProof proof(bool live) const;
    const RunRecord& record() const { return parser_.record(); }
    const QString& journalPath() const { return journal_.path(); }
    const QString& eventsPath() const { return events_.path(); }

private:
    RunRecordParser parser_;
    ChainReader journal_;
    ChainReader events_;
    // Why each file could not be read the last time; unread before the first.
    std::optional<Error> journalTrouble_ = Error{}, eventsTrouble_ = Error{};
};
