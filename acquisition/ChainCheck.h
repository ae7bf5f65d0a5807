#pragma once
// Follows a fingerprinted file of a run's record (its journal or its events
// file) line by line and tells whether every line is as Varnel wrote it, or
// where the chain first breaks and how: a line changed, deleted, inserted or
// moved, or a last line cut off by a crash. Every line of both files begins
// with its number in the file (the journal's SN, the events' No.), which tells
// a deleted or moved line from a changed one.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

class ChainCheck {
public:
    enum class Verdict {
        Intact,            // every line as written
        NotFingerprinted,  // written before lines carried fingerprints
        Changed,           // the line's text is not the one its fingerprint was made of
        Deleted,           // one or more lines before this one are missing
        Inserted,          // the line was not written by Varnel
        Moved,             // the line stands elsewhere than it was written
        CutOff,            // the last line is cut short, every line before it whole
    };
    struct Result {
        Verdict verdict = Verdict::Intact;
        std::int64_t line = 0;   // the first line that breaks the chain, the heading being line 1
        std::int64_t lines = 0;  // whole lines followed
        QByteArray last;         // the last fingerprint of the unbroken part
    };

    // The file's next line without its line end, the heading first; `ended`
    // says whether a line end followed it (only the last line may lack one).
    void line(QByteArrayView text, bool ended = true);
    // No more lines come.
    Result finish();

    // How a verdict reads: "intact", "changed", ...
    static const char* name(Verdict verdict);

private:
    struct Seen {
        QByteArray text;         // up to and including the comma before the fingerprint
        QByteArray fingerprint;  // as stored
        std::optional<std::int64_t> number;
        bool ended = true;
        bool split = false;  // it ended in a fingerprint at all
    };
    void judge(const Seen* next);
    static std::optional<std::int64_t> numberOf(QByteArrayView text);

    Result result_;
    bool headed_ = false;
    bool decided_ = false;
    QByteArray previous_;                 // the fingerprint the next line must follow
    std::optional<std::int64_t> number_;  // the last good line's number
    std::optional<Seen> broken_;          // the first line that did not follow, waiting for the next
    QByteArray beforeBroken_;             // the fingerprint it should have followed
};
