#pragma once
// Adds entries to a past run's events file: dated lines whose fingerprints
// chain on from its last line, put on the disk. Only a file whose every line
// is as Varnel wrote it is added to; a journal from before fingerprints, which
// has none, gets one.

#include "acquisition/RunEvent.h"
#include "base/Error.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Appends `entries` to the events file of the journal at `journalPath`, each
// naming `readings` readings. Why not, in the operator's words, when nothing
// could be added (then nothing was).
std::optional<Error> appendEvents(const QString& journalPath, const std::vector<RunEvent>& entries,
                                  std::int64_t readings);
