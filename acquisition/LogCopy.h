#pragma once
// The log's rows as a spreadsheet program takes them from the clipboard:
// tab-separated, the headings first, a row a line, each cell as the log shows it.

#include "acquisition/LogRows.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <span>

namespace logcopy {

// Rows first to last of the log, both included (row 1 is the first reading).
struct RowSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The headings, then the readings of the spans, in the order given; rows the
// log holds no reading for are left out. Stops early (with what it has) once
// `stop` is set.
QString tabSeparated(const QStringList& headings, const LogRows& readings, std::span<const RowSpan> spans,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace logcopy
