#include "shell/RunCommands.h"

#include "acquisition/JournalFormat.h"
#include "shell/ConsoleText.h"
#include "viewer/JournalFile.h"
#include "viewer/RecordReader.h"
#include "viewer/RunIndex.h"
#include "viewer/RunReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
void say(ConsoleStream to, const QString& line)
{
    tellOnConsole(line + u'\n', to);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why the file at `path` is not a journal that can be read, or nothing.
std::optional<std::pair<int, QString>> notAJournal(const QString& path)
{
    JournalFile file;
    if (const std::optional<Error> refused = file.open(path))
        return std::pair{2, u"unreadable: "_qs + native(path) + u": "_qs + refused->reason};
    const RunSummary summary = summarizeJournal(path);
    if (!summary.readable)
        return std::pair{2, u"not a journal: "_qs + native(path) + u": "_qs + summary.problem};
    return std::nullopt;
}
}  // namespace

int verifyCommand(const QStringList& arguments)
{
    const QString path = arguments.value(0);
    if (const auto refused = notAJournal(path)) {
        say(ConsoleStream::Output, refused->second);
        return refused->first;
    }
    RecordReader record(path);
    record.readMore();
    const RunProof proof = record.proof(false);
    switch (proof.outcome) {
        case RunProof::Outcome::Intact:
        case RunProof::Outcome::CutOff:
            say(ConsoleStream::Output, proof.word + u": "_qs + native(path) + u": "_qs + proof.text +
                                           u"; final fingerprint "_qs +
                                           QString::fromLatin1(proof.fingerprint));
            return 0;
        case RunProof::Outcome::Changed:
            say(ConsoleStream::Output, u"changed: "_qs + native(path) + u": "_qs + proof.text);
            return 1;
        case RunProof::Outcome::NotFingerprinted:
            say(ConsoleStream::Output, u"not fingerprinted: "_qs + native(path) + u": "_qs + proof.text);
            return 3;
        case RunProof::Outcome::Unreadable:
            break;
    }
    say(ConsoleStream::Output, u"unreadable: "_qs + native(path) + u": "_qs + proof.text);
    return 2;
}

int reportCommand(const QStringList& arguments)
{
    const QString path = arguments.value(0), out = arguments.value(1);
    const auto fail = [&](const QString& why) {
        say(ConsoleStream::Error, u"varnel: no report of "_qs + native(path) + u": "_qs + why);
        return 1;
    };
    if (const auto refused = notAJournal(path)) return fail(refused->second);
    // The report never takes the place of the run's own files.
    const QString target = QFileInfo(out).absoluteFilePath();
    for (const QString& own : {path, journal::eventsPath(path)})
        if (QFileInfo(own).absoluteFilePath() == target ||
            (QFileInfo::exists(own) &&
             QFileInfo(own).canonicalFilePath() == QFileInfo(out).canonicalFilePath()))
            return fail(native(out) + u" is one of the run's own files"_qs);
    ReportContent content;
    if (const auto why = readReportContent(path, QDateTime::currentDateTime(), content))
        return fail(why->reason);
    if (const auto why = writeReport(content, out))
        return fail(native(out) + u" could not be written: "_qs + why->reason);
    say(ConsoleStream::Output, u"Report written: "_qs + native(out));
    return 0;
}
