#include "acquisition/Fingerprint.h"

#include <QCryptographicHash>

namespace fingerprint {
QByteArray seed(QByteArrayView heading)
{
    return QCryptographicHash::hash(heading, QCryptographicHash::Sha256).toHex();
}

QByteArray next(QByteArrayView previous, QByteArrayView text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous);
    hash.addData(text);
    return hash.result().toHex();
}

QByteArray ofRun(QByteArrayView journal, QByteArrayView events)
{
    return next(journal, events);
}

bool split(QByteArrayView line, QByteArrayView& text, QByteArrayView& fingerprint)
{
    if (line.size() < length + 1 || line[line.size() - length - 1] != ',') return false;
    text = line.first(line.size() - length);
    fingerprint = line.last(length);
    return true;
}

bool holds(QByteArrayView bytes, QByteArrayView last)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QByteArray previous;
    bool heading = true;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) return false;  // a line without its end is no whole line
        QByteArrayView line = bytes.first(end);
        bytes = bytes.sliced(end + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (heading) {
            previous = seed(line);
            heading = false;
            continue;
        }
        QByteArrayView text, stored;
        if (!split(line, text, stored)) return false;
        previous = next(previous, text);
        if (stored != previous) return false;
    }
    return !heading && previous == last;
}
}  // namespace fingerprint
