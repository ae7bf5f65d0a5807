#pragma once
// The chain that shows a run's record unaltered: every line Varnel writes for a
// run ends in a fingerprint, the SHA-256 of the fingerprint of the line before
// it and of its own text. The first line, the heading, starts the chain. A
// line changed, deleted, inserted or moved breaks the chain there; rewriting a
// whole file with its chain is caught only by a fingerprint kept elsewhere
// (the report's, on paper).

#include <QByteArray>
#include <QByteArrayView>

namespace fingerprint {
// Hexadecimal digits of a fingerprint.
inline constexpr qsizetype length = 64;

// The chain's start: the fingerprint of the heading line's text (without its line end).
QByteArray seed(QByteArrayView heading);
// The fingerprint of a line whose text before its fingerprint (up to and
// including the comma before it) is `text`, following `previous`.
QByteArray next(QByteArrayView previous, QByteArrayView text);
// A run's final fingerprint: its journal's last one with its events' last one
// (empty when it has none).
QByteArray ofRun(QByteArrayView journal, QByteArrayView events);
// Whether `bytes` are a whole chained file, every line's fingerprint the one
// its text and the line before give, the last one `last`.
bool holds(QByteArrayView bytes, QByteArrayView last);
// A line's text before its fingerprint (up to and including the comma before
// it) and the fingerprint; the line without its line end. False when the line
// ends in no fingerprint.
bool split(QByteArrayView line, QByteArrayView& text, QByteArrayView& fingerprint);
}  // namespace fingerprint
