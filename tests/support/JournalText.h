#pragma once
// A run's journal or events file read back by a test: its fingerprint chain is
// checked whole first (a broken one fails the test, naming the file), and the
// fingerprints can be taken out, so the rest compares with the text expected.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The file's bytes as they are, once its chain is whole and its heading ends in
// "Fingerprint". A file that cannot be read fails the test and gives nothing.
QByteArray readChained(const QString& path);
// The file's bytes without its fingerprints: each line's last field and the
// heading's ",Fingerprint" taken out; the byte order mark and line ends kept.
QByteArray journalText(const QString& path);
// The same for bytes read already; a line that ends in no fingerprint is kept as it is.
QByteArray withoutFingerprints(QByteArrayView bytes);
// Whether a field is a fingerprint: 64 lowercase hexadecimal digits.
bool isFingerprint(QStringView field);
