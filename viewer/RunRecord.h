#pragma once
// What a run's events file says of it, read back: its events in order (the
// start, the pulled cable, the interval changed, the details as entered, the
// excursions past a limit, the end...), the change history of each detail,
// the excursions, and the most readings an event names. Lines are given one at
// a time as they are read (the heading first); a line that does not read as an
// event is counted and skipped.

#include "acquisition/RunDetails.h"
#include "acquisition/RunEvent.h"
#include "meter/MeasureMode.h"
#include "viewer/RunPlot.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct RecordedEvent {
    std::int64_t number = 0;             // its No.
    std::int64_t at = 0;                 // seconds since 1970-01-01 UTC
    std::int32_t offset = 0;             // the UTC offset it was recorded with
    std::optional<RunEvent::Kind> kind;  // none for a name Varnel does not write
    QString name;                        // as written
    QString details;
    std::int64_t readings = 0;  // the run's readings when it happened
};

// One value a detail was given, and when.
struct DetailChange {
    std::int64_t at = 0;
    std::int32_t offset = 0;
    QString value;
    bool afterEnd = false;  // entered after the run had ended (from the Runs window)
};

// A stretch of readings outside the limits: from the first outside to the first back inside.
struct Excursion {
    std::int64_t from = 0;
    std::int32_t fromOffset = 0;
    std::optional<std::int64_t> to;  // none when the run ended outside, or has not ended
    std::int32_t toOffset = 0;
    bool endedWithRun = false;  // the run ended before a reading came back inside
    QString what;               // "7.06 pH, above the upper limit 7.05 pH"
};

struct RunRecord {
    // Events kept for the list and the report; more are counted only.
    static constexpr std::size_t keptEvents = 100'000;
    static constexpr std::size_t detailCount = 6;  // Sample to Upper limit, in RunEvent's order

    std::vector<RecordedEvent> events;
    std::int64_t eventCount = 0;
    std::int64_t skipped = 0;        // lines that do not read as an event
    std::int64_t readingsNamed = 0;  // the most readings any event names
    bool started = false, ended = false;
    std::array<std::vector<DetailChange>, detailCount> history;
    std::vector<Excursion> excursions;

    static std::size_t detailIndex(RunEvent::Kind kind)
    {
        return static_cast<std::size_t>(kind) - static_cast<std::size_t>(RunEvent::Kind::Sample);
    }
    static RunEvent::Kind detailKind(std::size_t index)
    {
        return static_cast<RunEvent::Kind>(static_cast<std::size_t>(RunEvent::Kind::Sample) + index);
    }
    // Each detail as last entered; limits that do not read as a number are none.
    RunDetails details() const;
};

// Builds a RunRecord from an events file's lines.
class RunRecordParser {
public:
    // The next line without its line end, the heading first.
    void line(QByteArrayView text);
    const RunRecord& record() const { return record_; }

private:
    void event(RecordedEvent&& e);

    RunRecord record_;
    bool headed_ = false;
};

// The limits in force over a run from `start` to `end` (seconds on its time
// line), each from its entry to the next one; one entered after the run
// applies to all of it.
std::vector<PlotLimit> limitsOf(const RunRecord& record, double start, double end);

// The fields of one CSV record (quotes as the journal writes them); nothing
// when a quote is not closed.
std::optional<std::vector<QString>> csvFields(QByteArrayView line);
