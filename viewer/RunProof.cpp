#include "viewer/RunProof.h"

#include "acquisition/Fingerprint.h"

#include <QFileInfo>

namespace {
using Verdict = ChainCheck::Verdict;

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// "line 4 of X was changed", and the like, for a broken chain.
QString brokenText(const ChainCheck::Result& chain, const QString& file)
{
    const QString line = u"line "_qs + QString::number(chain.line);
    switch (chain.verdict) {
        case Verdict::Changed:
            return line + u" of "_qs + file + u" was changed"_qs;
        case Verdict::Deleted:
            return u"lines before "_qs + line + u" of "_qs + file + u" were deleted"_qs;
        case Verdict::Inserted:
            return line + u" of "_qs + file + u" was not written by Varnel: it was inserted"_qs;
        case Verdict::Moved:
            return line + u" of "_qs + file + u" stands elsewhere than Varnel wrote it: it was moved"_qs;
        default:
            return line + u" of "_qs + file;
    }
}

bool broken(Verdict v)
{
    return v == Verdict::Changed || v == Verdict::Deleted || v == Verdict::Inserted || v == Verdict::Moved;
}
}  // namespace

RunProof judgeRun(const FileChain& journal, const FileChain& events, std::int64_t readingsNamed, bool live)
{
    RunProof p;
    p.live = live;
    const QString journalName = nameOf(journal.path), eventsName = nameOf(events.path);
    const auto changed = [&p](bool inEvents, std::int64_t line, Verdict verdict, const QString& text) {
        p.outcome = RunProof::Outcome::Changed;
        p.inEvents = inEvents;
        p.line = line;
        p.verdict = verdict;
        p.word = u"changed"_qs;
        p.text = text;
        return p;
    };
    if (!journal.readable) {
        p.word = u"unreadable"_qs;
        p.text = journalName + u" cannot be read: "_qs + journal.problem;
        return p;
    }
    p.readings = std::max<std::int64_t>(journal.chain.lines - 1, 0);
    p.events = events.readable ? std::max<std::int64_t>(events.chain.lines - 1, 0) : 0;
    if (journal.chain.verdict == Verdict::NotFingerprinted) {
        p.outcome = RunProof::Outcome::NotFingerprinted;
        p.word = u"not fingerprinted"_qs;
        p.text = journalName + u" was written before Varnel fingerprinted its lines: it cannot be checked"_qs;
        return p;
    }
    if (broken(journal.chain.verdict))
        return changed(false, journal.chain.line, journal.chain.verdict,
                       brokenText(journal.chain, journalName));
    if (!events.readable) {
        const QString why =
            events.missing
                ? QString(u"its events file "_qs + eventsName + u" is missing"_qs)
                : QString(u"its events file "_qs + eventsName + u" cannot be read: "_qs + events.problem);
        return changed(true, 0, Verdict::Deleted, why);
    }
    if (events.chain.verdict == Verdict::NotFingerprinted)
        return changed(true, 1, Verdict::Changed, u"the heading of "_qs + eventsName + u" was changed"_qs);
    if (broken(events.chain.verdict))
        return changed(true, events.chain.line, events.chain.verdict, brokenText(events.chain, eventsName));
    if (p.readings < readingsNamed)
        return changed(false, journal.chain.lines + 1, Verdict::Deleted,
                       u"the last lines of "_qs + journalName + u" were deleted: it holds "_qs +
                           QString::number(p.readings) + u" readings, its events name "_qs +
                           QString::number(readingsNamed));
    p.fingerprint = fingerprint::ofRun(journal.chain.last, events.chain.last);
    const bool journalCut = journal.chain.verdict == Verdict::CutOff;
    if (journalCut || events.chain.verdict == Verdict::CutOff) {
        const ChainCheck::Result& cut = journalCut ? journal.chain : events.chain;
        p.outcome = RunProof::Outcome::CutOff;
        p.inEvents = !journalCut;
        p.line = cut.line;
        p.verdict = Verdict::CutOff;
        p.word = u"cut off"_qs;
        p.text = u"every whole line is as Varnel wrote it; the last line of "_qs +
                 (journalCut ? journalName : eventsName) + u" (line "_qs + QString::number(cut.line) +
                 u") was cut short, as by a crash while it was written"_qs;
        return p;
    }
    p.outcome = RunProof::Outcome::Intact;
    p.word = u"intact"_qs;
    p.text = QString::number(p.readings) + u" readings and "_qs + QString::number(p.events) +
             u" events, every line as Varnel wrote it"_qs +
             (live ? u" so far: the run is being logged"_qs : QString());
    return p;
}
