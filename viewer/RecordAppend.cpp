#include "viewer/RecordAppend.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "export/DiskSteps.h"
#include "viewer/ChainReader.h"
#include "viewer/JournalFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Whether the journal's heading ends in a fingerprint: it was written with an events file.
std::optional<bool> fingerprinted(const QString& journalPath, QString& why)
{
    JournalFile file;
    if (!file.open(journalPath)) {
        why = file.error();
        return std::nullopt;
    }
    QByteArray head(static_cast<qsizetype>(ChainReader::longestLine), '\0');
    const std::int64_t n = file.read(0, head.data(), head.size());
    if (n < 0) {
        why = file.error();
        return std::nullopt;
    }
    head.truncate(static_cast<qsizetype>(n));
    const qsizetype end = head.indexOf('\n');
    ChainCheck check;
    check.line(QByteArrayView(head).first(end < 0 ? head.size() : end).trimmed());
    return check.finish().verdict != ChainCheck::Verdict::NotFingerprinted;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes, bool create)
{
    QFile file(path);
    const QIODevice::OpenMode mode =
        create ? QIODevice::WriteOnly | QIODevice::NewOnly : QIODevice::Append | QIODevice::ExistingOnly;
    if (!file.open(mode)) return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        // Whole lines or none: what went in of them is cut off again.
        file.resize(file.size() - std::min<qint64>(file.size(), bytes.size()));
        return why;
    }
    file.close();
    if (const auto error = syncToDisk(path)) return error->reason;
    return std::nullopt;
}
}  // namespace

std::optional<QString> appendEvents(const QString& journalPath, const std::vector<RunEvent>& entries,
                                    std::int64_t readings)
{
    if (entries.empty()) return std::nullopt;
    const QString path = journal::eventsPath(journalPath);
    const QString name = QFileInfo(path).fileName();
    ChainReader reader(path);
    QByteArray bytes, last;
    std::int64_t number = 0;
    const bool create = !reader.readMore() && reader.missing();
    if (create) {
        QString why;
        const std::optional<bool> chained = fingerprinted(journalPath, why);
        if (!chained) return u"the journal cannot be read: "_qs + why;
        if (*chained) return u"its events file "_qs + name + u" is missing"_qs;
        const QStringList headings = journal::eventHeadings();
        bytes = journal::bom() + journal::csvLine(headings);
        last = fingerprint::seed(journal::csvText(headings));
    } else {
        if (!reader.error().isEmpty()) return name + u" cannot be read: "_qs + reader.error();
        const ChainCheck::Result chain = reader.result(true);
        if (chain.verdict != ChainCheck::Verdict::Intact || chain.lines == 0)
            return name + u" is not as Varnel wrote it (line "_qs + QString::number(chain.line) + u' ' +
                   QString::fromLatin1(ChainCheck::name(chain.verdict)) + u"), so nothing is added to it"_qs;
        last = chain.last;
        number = chain.lines - 1;
        // A last line whole but without its end gets one before the new lines.
        if (reader.lineOpen()) bytes = journal::text(journal::lineEnd).toUtf8();
    }
    for (const RunEvent& e : entries)
        bytes += journal::chainedLine(
            {QString::number(++number), journal::stampText(e.at.toSecsSinceEpoch(), e.at.offsetFromUtc()),
             RunEvent::name(e.kind), e.details, QString::number(readings)},
            last);
    if (const auto why = write(path, bytes, create)) return name + u" could not be written: "_qs + *why;
    return std::nullopt;
}
