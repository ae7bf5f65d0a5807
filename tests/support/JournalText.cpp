#include "support/JournalText.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <gtest/gtest.h>

namespace {
const QByteArray headingEnd = ',' + QByteArray(journal::fingerprintHeading.data(),
                                               static_cast<qsizetype>(journal::fingerprintHeading.size()));

// A line of the file: its text without the line end, and the line end.
struct Line {
    QByteArrayView text;
    QByteArrayView end;
};

// Takes the next line off the front of `bytes`.
Line nextLine(QByteArrayView& bytes)
{
    const qsizetype lf = bytes.indexOf('\n');
    const qsizetype size = lf < 0 ? bytes.size() : lf + 1;
    Line line{bytes.first(size), {}};
    bytes = bytes.sliced(size);
    const qsizetype endSize = line.text.endsWith("\r\n") ? 2 : line.text.endsWith('\n') ? 1 : 0;
    line.end = line.text.last(endSize);
    line.text.chop(endSize);
    return line;
}

QByteArrayView withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith(journal::byteOrderMark) ? bytes.sliced(journal::byteOrderMark.size()) : bytes;
}

// The fingerprint the file's chain ends in: its last line's, or the heading's
// own when no line follows it.
QByteArray lastFingerprint(QByteArrayView bytes)
{
    QByteArrayView rest = withoutBom(bytes);
    const QByteArrayView heading = nextLine(rest).text;
    QByteArray last = fingerprint::seed(heading);
    while (!rest.isEmpty()) {
        QByteArrayView text, stored;
        if (fingerprint::split(nextLine(rest).text, text, stored)) last = stored.toByteArray();
    }
    return last;
}
}  // namespace

QByteArray readChained(const QString& path)
{
    const std::string name = QDir::toNativeSeparators(path).toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name << ": " << file.errorString().toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    QByteArrayView rest = withoutBom(bytes);
    if (!nextLine(rest).text.endsWith(headingEnd))
        ADD_FAILURE() << name << ": its heading ends in no fingerprint";
    else if (!fingerprint::holds(bytes, lastFingerprint(bytes)))
        ADD_FAILURE() << name << ": its fingerprint chain is broken";
    return bytes;
}

QByteArray journalText(const QString& path)
{
    return withoutFingerprints(readChained(path));
}

QByteArray withoutFingerprints(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    if (bytes.startsWith(journal::byteOrderMark)) {
        out += journal::bom();
        bytes = bytes.sliced(journal::byteOrderMark.size());
    }
    bool heading = true;
    while (!bytes.isEmpty()) {
        const Line line = nextLine(bytes);
        QByteArrayView text = line.text;
        QByteArrayView before, stored;
        if (heading) {
            if (text.endsWith(headingEnd)) text.chop(headingEnd.size());
            heading = false;
        } else if (fingerprint::split(text, before, stored)) {
            text = before.first(before.size() - 1);  // and the comma before the fingerprint
        }
        out += text;
        out += line.end;
    }
    return out;
}

bool isFingerprint(QStringView field)
{
    return field.size() == fingerprint::length && std::all_of(field.begin(), field.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}
