#include "viewer/RunIndex.h"

#include "acquisition/JournalFormat.h"
#include "viewer/JournalFile.h"
#include "viewer/JournalReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>

namespace {
// Enough for the heading and a few rows at either end.
constexpr qint64 headBytes = 16 * 1024;
constexpr qint64 tailBytes = 16 * 1024;

std::string readAt(JournalFile& file, qint64 at, qint64 count)
{
    std::string bytes(static_cast<std::size_t>(std::max<qint64>(count, 0)), '\0');
    bytes.resize(static_cast<std::size_t>(file.read(at, bytes.data(), count).bytes));
    return bytes;
}
}  // namespace

RunSummary summarizeJournal(const QString& path)
{
    RunSummary s;
    const QFileInfo info(path);
    s.path = path;
    s.fileName = info.fileName();
    s.size = info.size();
    s.modified = info.lastModified();
    JournalFile file;
    if (const std::optional<Error> refused = file.open(path)) {
        s.problem = refused->reason;
        return s;
    }
    s.size = file.state().size;
    JournalParser parser(path);
    const std::string head = readAt(file, 0, std::min(headBytes, s.size));
    parser.feed(head);
    if (s.size <= headBytes) parser.finish();
    if (parser.refused() || !parser.headed()) {
        s.problem = parser.refused() ? parser.refusal() : u"its heading is longer than a journal's"_qs;
        return s;
    }
    s.readable = true;
    s.mode = parser.run().mode;
    s.deviceColumn = parser.run().deviceColumn;
    const RunRows& rows = parser.run().rows;
    if (rows.empty() && s.size <= headBytes) return s;
    JournalRow first, last;
    // The device of the first and of the newest row read so far.
    const auto device = [&parser](bool newest) {
        const std::vector<DeviceFrom>& d = parser.run().devices;
        return d.empty() ? QString() : newest ? d.back().device : d.front().device;
    };
    bool haveFirst = !rows.empty();
    if (haveFirst) {
        first = rows.front();
        last = rows.back();
        s.firstDevice = device(false);
        s.lastDevice = device(true);
    }
    if (s.size > headBytes) {
        // The tail from the first line end on: what is before it may be half a line.
        std::string tail = readAt(file, std::max(headBytes, s.size - tailBytes), tailBytes);
        const std::size_t cut = tail.find('\n');
        parser.restartRows();
        if (cut != std::string::npos) {
            parser.feed(std::string_view(tail).substr(cut + 1));
            parser.finish();
        }
        if (!parser.run().rows.empty()) {
            last = parser.run().rows.back();
            s.lastDevice = device(true);
            if (!haveFirst) {
                first = parser.run().rows.front();
                s.firstDevice = device(false);
            }
            haveFirst = true;
        }
    }
    if (!haveFirst) return s;
    s.hasRows = true;
    s.startAt = first.at;
    s.startOffset = first.offset;
    s.endAt = last.at;
    s.endOffset = last.offset;
    s.readings = last.sn >= first.sn ? last.sn - first.sn + 1 : 0;
    return s;
}

const std::vector<RunSummary>& RunIndex::refresh(const QString& folder)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList({u"*.csv"_qs}, QDir::Files | QDir::Readable, QDir::Name | QDir::Reversed);
    QHash<QString, RunSummary> now;
    runs_.clear();
    runs_.reserve(static_cast<std::size_t>(files.size()));
    for (const QFileInfo& f : files) {
        if (journal::isEventsFile(f.fileName())) continue;  // a run's events, not a run
        const QString path = f.absoluteFilePath();
        const auto old = known_.constFind(path);
        RunSummary s = old != known_.cend() && old->size == f.size() && old->modified == f.lastModified()
                           ? *old
                           : summarizeJournal(path);
        now.insert(path, s);
        runs_.push_back(std::move(s));
    }
    known_ = std::move(now);
    // Newest first: by the first row, or for a journal without rows by the start in
    // its name, else its time; files that are not journals at the end.
    const auto key = [](const RunSummary& r) -> std::int64_t {
        if (r.hasRows) return r.startAt;
        const QDateTime named = journal::parseFileName(r.fileName).start;
        if (named.isValid()) return named.toSecsSinceEpoch();
        return r.modified.isValid() ? r.modified.toSecsSinceEpoch() : 0;
    };
    std::stable_sort(runs_.begin(), runs_.end(), [&key](const RunSummary& a, const RunSummary& b) {
        if (a.readable != b.readable) return a.readable;
        const std::int64_t ka = key(a), kb = key(b);
        return ka != kb ? ka > kb : a.fileName > b.fileName;
    });
    return runs_;
}
