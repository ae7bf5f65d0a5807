#include "viewer/RecordAppend.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "export/DiskSteps.h"
#include "viewer/ChainReader.h"
#include "viewer/JournalFile.h"

#include <QFile>
#include <QFileInfo>

#include <variant>

namespace {
// Whether the journal's heading ends in a fingerprint (it was written with an
// events file), or why the journal cannot be read.
std::variant<bool, Error> fingerprinted(const QString& journalPath)
{
    JournalFile file;
    if (std::optional<Error> refused = file.open(journalPath)) return *refused;
    QByteArray head(static_cast<qsizetype>(ChainReader::longestLine), '\0');
    const JournalFile::Read read = file.read(0, head.data(), head.size());
    if (read.error) return *read.error;
    head.truncate(static_cast<qsizetype>(read.bytes));
    const qsizetype end = head.indexOf('\n');
    ChainCheck check;
    check.line(QByteArrayView(head).first(end < 0 ? head.size() : end).trimmed());
    return check.finish().verdict != ChainCheck::Verdict::NotFingerprinted;
}

std::optional<Error> write(const QString& path, const QByteArray& bytes, bool create)
{
    QFile file(path);
    const QIODevice::OpenMode mode =
        create ? QIODevice::WriteOnly | QIODevice::NewOnly : QIODevice::Append | QIODevice::ExistingOnly;
    if (!file.open(mode)) return Error{Error::Code::Other, file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Error why{Error::Code::Disk, file.errorString()};
        // Whole lines or none: what went in of them is cut off again.
        file.resize(file.size() - std::min<qint64>(file.size(), bytes.size()));
        return why;
    }
    file.close();
    return syncToDisk(path);
}

// The trouble told in a sentence about the file it happened to.
Error told(Error error, const QString& sentence)
{
    error.reason = sentence;
    return error;
}
}  // namespace

std::optional<Error> appendEvents(const QString& journalPath, const std::vector<RunEvent>& entries,
                                  std::int64_t readings)
{
    if (entries.empty()) return std::nullopt;
    const QString path = journal::eventsPath(journalPath);
    const QString name = QFileInfo(path).fileName();
    ChainReader reader(path);
    QByteArray bytes, last;
    std::int64_t number = 0;
    const std::optional<Error> unread = reader.readMore();
    const bool create = unread && reader.missing();
    if (create) {
        const std::variant<bool, Error> chained = fingerprinted(journalPath);
        if (const Error* why = std::get_if<Error>(&chained))
            return told(*why, u"the journal cannot be read: "_qs + why->reason);
        if (std::get<bool>(chained))
            return Error{Error::Code::NoFile, u"its events file "_qs + name + u" is missing"_qs};
        const QStringList headings = journal::eventHeadings();
        bytes = journal::bom() + journal::csvLine(headings);
        last = fingerprint::seed(journal::csvText(headings));
    } else {
        if (unread) return told(*unread, name + u" cannot be read: "_qs + unread->reason);
        const ChainCheck::Result chain = reader.result(true);
        if (chain.verdict != ChainCheck::Verdict::Intact || chain.lines == 0)
            return Error{Error::Code::FileChanged, name + u" is not as Varnel wrote it (line "_qs +
                                                       QString::number(chain.line) + u' ' +
                                                       QString::fromLatin1(ChainCheck::name(chain.verdict)) +
                                                       u"), so nothing is added to it"_qs};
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
    if (const std::optional<Error> why = write(path, bytes, create))
        return told(*why, name + u" could not be written: "_qs + why->reason);
    return std::nullopt;
}
