#include "acquisition/ChainCheck.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"

#include <charconv>

void ChainCheck::line(QByteArrayView text, bool ended)
{
    if (decided_) return;
    if (!headed_) {
        headed_ = true;
        if (text.startsWith(journal::byteOrderMark)) text = text.sliced(journal::byteOrderMark.size());
        result_.lines = 1;
        const qsizetype comma = text.lastIndexOf(',');
        if (text.sliced(comma + 1) != QByteArrayView(journal::fingerprintHeading)) {
            result_.verdict = Verdict::NotFingerprinted;
            decided_ = true;
            return;
        }
        previous_ = fingerprint::seed(text);
        result_.last = previous_;
        return;
    }
    Seen seen;
    QByteArrayView body, stored;
    seen.split = fingerprint::split(text, body, stored);
    if (seen.split) {
        seen.text = body.toByteArray();
        seen.fingerprint = stored.toByteArray();
    }
    seen.number = numberOf(text);
    seen.ended = ended;
    if (broken_) {
        judge(&seen);
        return;
    }
    if (seen.split && fingerprint::next(previous_, seen.text) == seen.fingerprint) {
        previous_ = seen.fingerprint;
        number_ = seen.number;
        result_.last = previous_;
        ++result_.lines;
        return;
    }
    result_.line = result_.lines + 1;
    if (!ended) {
        // The last line, cut short: a crash in the middle of a write.
        result_.verdict = Verdict::CutOff;
        decided_ = true;
        return;
    }
    broken_ = std::move(seen);
    beforeBroken_ = previous_;
}

ChainCheck::Result ChainCheck::finish()
{
    if (broken_ && !decided_) judge(nullptr);
    return result_;
}

void ChainCheck::judge(const Seen* next)
{
    decided_ = true;
    const Seen& at = *broken_;
    const std::int64_t expected = number_ ? *number_ + 1 : 1;
    const auto follows = [next](const QByteArray& previous) {
        return next && next->split && fingerprint::next(previous, next->text) == next->fingerprint;
    };
    if (!at.split) {
        // No fingerprint of Varnel's at all: another program's line.
        result_.verdict = Verdict::Inserted;
    } else if (at.number && *at.number > expected) {
        // A gap in the numbers: lines went missing, unless the missing one comes next.
        result_.verdict = next && next->number == expected ? Verdict::Moved : Verdict::Deleted;
    } else if (at.number && *at.number < expected) {
        result_.verdict = follows(beforeBroken_) ? Verdict::Inserted : Verdict::Moved;
    } else if (follows(at.fingerprint)) {
        // The chain goes on from its own fingerprint: only its text is not the one written.
        result_.verdict = Verdict::Changed;
    } else {
        result_.verdict = follows(beforeBroken_) ? Verdict::Inserted : Verdict::Changed;
    }
}

std::optional<std::int64_t> ChainCheck::numberOf(QByteArrayView text)
{
    const qsizetype comma = text.indexOf(',');
    QByteArrayView field = comma < 0 ? text : text.first(comma);
    field = field.trimmed();
    if (field.startsWith('"') && field.endsWith('"') && field.size() >= 2)
        field = field.sliced(1, field.size() - 2);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.isEmpty()) return std::nullopt;
    return value;
}

const char* ChainCheck::name(Verdict verdict)
{
    switch (verdict) {
        case Verdict::Intact:
            return "intact";
        case Verdict::NotFingerprinted:
            return "not fingerprinted";
        case Verdict::Changed:
            return "changed";
        case Verdict::Deleted:
            return "deleted";
        case Verdict::Inserted:
            return "inserted";
        case Verdict::Moved:
            return "moved";
        case Verdict::CutOff:
            return "cut off";
    }
    return "";
}
