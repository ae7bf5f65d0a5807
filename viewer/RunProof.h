#pragma once
// Whether a run's record is as Varnel wrote it: the chains of its journal and
// of its events file judged together, the journal's readings against those its
// events name (lines cut off its end leave an unbroken chain), the run's final
// fingerprint, and the words for all of it.

#include "acquisition/ChainCheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// One file's chain as far as it was read.
struct FileChain {
    QString path;
    bool readable = false;
    bool missing = false;  // not there at all
    QString problem;       // why it could not be read
    ChainCheck::Result chain;
};

struct RunProof {
    enum class Outcome {
        Intact,            // both files as written
        CutOff,            // as written, but for a last line a crash cut short
        NotFingerprinted,  // a journal from before lines carried fingerprints
        Changed,           // a line changed, deleted, inserted or moved, or a file missing
        Unreadable,        // the journal cannot be read
    };
    Outcome outcome = Outcome::Unreadable;
    bool live = false;  // the run is being logged: its last line may still be on its way
    // Where a changed record first breaks: which file, which line (the heading is 1), how.
    bool inEvents = false;
    std::int64_t line = 0;
    ChainCheck::Verdict verdict = ChainCheck::Verdict::Intact;
    std::int64_t readings = 0;  // the journal's whole lines after its heading
    std::int64_t events = 0;    // the events file's
    QByteArray fingerprint;     // the run's final one, when intact or cut off
    QString word;               // "intact", "cut off", "not fingerprinted", "changed", "unreadable"
    QString text;               // what that means for this run, naming the line and the file

    bool trustworthy() const { return outcome == Outcome::Intact || outcome == Outcome::CutOff; }
};

// Judges a run from its two files' chains and the most readings its events
// name. `live`: the files are still being written.
RunProof judgeRun(const FileChain& journal, const FileChain& events, std::int64_t readingsNamed, bool live);
