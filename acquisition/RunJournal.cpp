#include "acquisition/RunJournal.h"

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/LogColumns.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingText.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "meter/Reading.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {
// Enough for every run started within one second, without looping for ever.
constexpr int maxCopies = 1000;

// Rows per write while catching up: a whole run at once would need its bytes twice.
constexpr std::int64_t rowsPerWrite = 4096;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString troubleText(const QString& reason, const QString& where)
{
    return u"Varnel cannot write the run journal: "_qs + reason + u"\n"_qs + native(where) +
           u"\n\nNo reading is lost: the window goes on logging, and every missing row is "
           u"written to the journal as soon as the disk takes it. This notice then closes by itself."_qs;
}

QString replacedText(const QString& lost, const QString& now)
{
    return u"The run journal "_qs + native(lost) +
           u" was deleted or replaced, or changed by another program, while Varnel was writing it."_qs +
           u"\n\nThe journal goes on in "_qs + native(now) + u", which holds the whole run so far; "_qs +
           native(lost) + u" is left as it is."_qs;
}

QByteArray headingLine(const QStringList& headings)
{
    return journal::bom() + journal::csvLine(headings);
}
}  // namespace

RunJournal::RunJournal(const LogGrid& grid, const Clock& clock, Dialogs& dialogs)
    : grid_(grid), clock_(clock), dialogs_(dialogs)
{
}

RunJournal::~RunJournal() = default;

QByteArray RunJournal::fingerprint() const
{
    if (!journal_.file->isOpen()) return {};
    return fingerprint::ofRun(journal_.last, events_.last);
}

bool RunJournal::whole() const
{
    // Before its first row a run owes nothing: it has no files, and its events
    // wait for them.
    const bool eventsOnDisk = logged_ == 0 || eventsWritten_ == eventFields_.size();
    return written_ == logged_ && eventsOnDisk && leftovers_.empty();
}

void RunJournal::finish()
{
    closing_ = true;
    try {
        // What the disk owes first, so the end is the run's last event.
        catchUp();
        keep(RunEvent::Kind::End, u"Varnel closed"_qs);
        catchUp();
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: %s", e.what());
    }
    if (!whole())
        qCWarning(
            failureLog,
            "Run journal: the program closes with rows or events not on disk (%lld rows and %lld events "
            "of the current run, %lld runs before it)",
            static_cast<long long>(logged_ - written_),
            static_cast<long long>(eventFields_.size() - eventsWritten_),
            static_cast<long long>(leftovers_.size()));
}

void RunJournal::runEnding(std::int64_t)
{
    // Called inside the tick: nothing may escape into the acquisition.
    try {
        catchUp();
        keep(RunEvent::Kind::End, u"a reading in the other measuring mode begins the next run"_qs);
        catchUp();
        if (whole() || logged_ == 0) return;
        // The log is about to be cleared: the run's files are kept as bytes, a
        // run's worth, and written before anything newer. What a file holds
        // is read back from it rather than made again row by row in the tick.
        Leftover rest;
        rest.start = runStart_;
        rest.mode = runMode_;
        rest.rows = logged_;
        rest.eventCount = eventFields_.size();
        rest.names = names_;
        rest.lostPath = lostPath_;
        std::optional<QByteArray> inJournal, inEvents;
        if (journal_.file->isOpen() && intact(journal_) && intact(events_)) {
            inJournal = journal_.file->readBack();
            inEvents = events_.file->readBack();
        }
        if (inJournal && inEvents) {
            rest.journalLast = journal_.last;
            rest.journalBytes = *inJournal;
            rest.journalInFile = rest.journalBytes.size();
            rest.journalBytes += rowLines(written_ + 1, logged_, rest.journalLast);
            rest.eventsLast = events_.last;
            rest.eventBytes = *inEvents;
            rest.eventsInFile = rest.eventBytes.size();
            rest.eventBytes += eventLines(eventsWritten_, eventFields_.size(), rest.eventsLast);
        } else {
            if (journal_.file->isOpen() && rest.lostPath.isEmpty()) rest.lostPath = journal_.file->path();
            journal_.file->close();
            events_.file->close();
            rest.journalBytes = freshJournal(rest.journalLast);
            rest.eventBytes = freshEvents(rest.eventsLast);
        }
        rest.journal = std::exchange(journal_, {});
        rest.events = std::exchange(events_, {});
        leftovers_.push_back(std::move(rest));
        written_ = logged_;
        eventsWritten_ = eventFields_.size();
        lostPath_.clear();
    } catch (const std::exception& e) {
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, journal::folder());
    }
}

void RunJournal::runStarted(const RunStart& start)
{
    try {
        journal_.file->close();
        events_.file->close();
        runStart_ = start.at;
        runMode_ = start.mode;
        logged_ = 0;
        written_ = 0;
        devices_.clear();
        eventFields_.clear();
        eventsWritten_ = 0;
        names_.clear();
        lostPath_.clear();
    } catch (const std::exception& e) {
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, journal::folder());
    }
}

void RunJournal::readingLogged(const LoggedReading& logged)
{
    try {
        // The device is kept now: a row written late, after a full disk, names
        // the one it came from even when the port was changed meanwhile.
        if (devices_.empty() || devices_.back().device != logged.device)
            devices_.push_back({logged.row, logged.device});
        logged_ = logged.row;
        catchUp();
    } catch (const std::exception& e) {
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, path());
    }
}

void RunJournal::runEvent(const RunEvent& event)
{
    try {
        eventFields_.push_back({QString::number(eventFields_.size() + 1),
                                journal::stampText(event.at.toSecsSinceEpoch(), event.at.offsetFromUtc()),
                                RunEvent::name(event.kind), event.details, QString::number(logged_)});
        if (logged_ > 0) catchUp();
    } catch (const std::exception& e) {
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, eventsPath());
    }
}

void RunJournal::keep(RunEvent::Kind kind, const QString& details)
{
    const QDateTime now = clock_.now();
    eventFields_.push_back({QString::number(eventFields_.size() + 1),
                            journal::stampText(now.toSecsSinceEpoch(), now.offsetFromUtc()),
                            RunEvent::name(kind), details, QString::number(logged_)});
}

void RunJournal::catchUp()
{
    if (!writeLeftovers() || !writeRun()) return;
    if (!lostPath_.isEmpty()) {
        tellChanged(lostPath_, journal_.file->path());
        lostPath_.clear();
    }
    if (troubled_) {
        dialogs_.withdraw(notice_);
        troubled_ = false;
        notice_ = {};
        keep(RunEvent::Kind::DiskBack, {});
        writeRun();
    }
}

bool RunJournal::writeLeftovers()
{
    while (!leftovers_.empty()) {
        Leftover& rest = leftovers_.front();
        if (rest.journal.file->isOpen() && (!intact(rest.journal) || !intact(rest.events))) {
            if (rest.lostPath.isEmpty()) rest.lostPath = rest.journal.file->path();
            rest.journal.file->close();
            rest.events.file->close();
        }
        if (!rest.journal.file->isOpen()) {
            rest.journalInFile = 0;
            rest.eventsInFile = 0;
            if (!createPair(rest.journal, rest.events, rest.start, rest.mode, rest.names)) return false;
            if (!rest.lostPath.isEmpty()) {
                // The ended run's record says so too, at its end.
                const QDateTime now = clock_.now();
                rest.eventBytes += journal::chainedLine(
                    {QString::number(++rest.eventCount),
                     journal::stampText(now.toSecsSinceEpoch(), now.offsetFromUtc()),
                     RunEvent::name(RunEvent::Kind::JournalMoved),
                     native(rest.lostPath) +
                         u" was deleted, replaced or changed by another program; the run is in "_qs +
                         native(rest.journal.file->path()),
                     QString::number(rest.rows)},
                    rest.eventsLast);
            }
        }
        if (!append(rest.journal, rest.journalBytes.sliced(rest.journalInFile), rest.journalLast))
            return false;
        rest.journalInFile = rest.journalBytes.size();
        if (!append(rest.events, rest.eventBytes.sliced(rest.eventsInFile), rest.eventsLast)) return false;
        rest.eventsInFile = rest.eventBytes.size();
        if (!rest.lostPath.isEmpty()) tellChanged(rest.lostPath, rest.journal.file->path());
        rest.journal.file->close();
        rest.events.file->close();
        leftovers_.erase(leftovers_.begin());
    }
    return true;
}

bool RunJournal::writeRun()
{
    if (logged_ == 0) return true;
    if (journal_.file->isOpen() && (!intact(journal_) || !intact(events_))) {
        // Appending would go on into a file nobody can open again, or after
        // what another program made of it: both files go on anew.
        if (lostPath_.isEmpty()) lostPath_ = journal_.file->path();
        journal_.file->close();
        events_.file->close();
    }
    if (!journal_.file->isOpen()) {
        written_ = 0;
        eventsWritten_ = 0;
        if (!runStart_.isValid()) runStart_ = clock_.now();
        if (!createPair(journal_, events_, runStart_, runMode_, names_)) return false;
        const QStringList headings = journal::headings(runMode_);
        const QStringList eventHeadings = journal::eventHeadings();
        if (!append(journal_, headingLine(headings), fingerprint::seed(journal::csvText(headings))) ||
            !append(events_, headingLine(eventHeadings),
                    fingerprint::seed(journal::csvText(eventHeadings)))) {
            journal_.file->close();
            events_.file->close();
            return false;
        }
        if (!lostPath_.isEmpty())
            keep(RunEvent::Kind::JournalMoved, native(lostPath_) +
                                                   u" was deleted, replaced or changed by another program; "
                                                   u"the run goes on in "_qs +
                                                   native(journal_.file->path()));
    }
    while (written_ < logged_) {
        const std::int64_t last = std::min(logged_, written_ + rowsPerWrite);
        QByteArray chained = journal_.last;
        if (!append(journal_, rowLines(written_ + 1, last, chained), chained)) return false;
        written_ = last;
    }
    if (eventsWritten_ < eventFields_.size()) {
        QByteArray chained = events_.last;
        if (!append(events_, eventLines(eventsWritten_, eventFields_.size(), chained), chained)) return false;
        eventsWritten_ = eventFields_.size();
    }
    return true;
}

bool RunJournal::createPair(Chained& journal, Chained& events, const QDateTime& start, MeasureMode mode,
                            std::vector<QString>& names)
{
    const QString dir = journal::folder();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), error);
    if (error) {
        trouble({Error::Code::Folder, QString::fromLocal8Bit(error.message())}, dir);
        return false;
    }
    // A name the run's files had before is never taken again, even once freed,
    // so no notice can name one file for two.
    const auto taken = [&names](const QString& path) {
        return QFile::exists(path) || std::find(names.begin(), names.end(), path) != names.end();
    };
    int copy = 1;
    QString path = dir + u'/' + journal::fileName(start, mode, copy);
    while (copy < maxCopies && (taken(path) || taken(journal::eventsPath(path))))
        path = dir + u'/' + journal::fileName(start, mode, ++copy);
    if (const std::optional<Error> refused = journal.file->create(path)) {
        trouble(*refused, journal.file->path());
        return false;
    }
    names.push_back(path);
    if (const std::optional<Error> refused = events.file->create(journal::eventsPath(path))) {
        trouble(*refused, events.file->path());
        journal.file->close();
        return false;
    }
    names.push_back(events.file->path());
    return true;
}

bool RunJournal::intact(Chained& chained)
{
    if (!chained.file->isOpen()) return true;
    if (chained.file->changed()) return false;
    if (!chained.file->touched()) return true;
    // Touched at the same size: the lines must still be the ones written.
    const std::optional<QByteArray> bytes = chained.file->readBack();
    if (!bytes || !fingerprint::holds(*bytes, chained.last)) return false;
    chained.file->acceptTouch();
    return true;
}

bool RunJournal::append(Chained& chained, const QByteArray& bytes, const QByteArray& last)
{
    if (const std::optional<Error> refused = chained.file->append(bytes)) {
        trouble(*refused, chained.file->path());
        return false;
    }
    chained.last = last;
    return true;
}

QStringList RunJournal::rowFields(std::int64_t row) const
{
    const std::optional<Reading> reading = grid_.reading(row);
    if (!reading) throw std::logic_error("the log has no reading in a row the journal owes");
    QStringList fields;
    // The cells from the one reading, not each read back from the log.
    for (int c = 0; c < logcol::count(runMode_); ++c) fields.append(logtext::cellText(*reading, row, c));
    fields.append(journal::stampText(reading->loggedAt, reading->utcOffset));
    fields += journal::numbers(*reading);
    const auto from = std::upper_bound(devices_.begin(), devices_.end(), row,
                                       [](std::int64_t r, const DeviceFrom& d) { return r < d.row; });
    fields.append(from == devices_.begin() ? QString() : std::prev(from)->device);
    return fields;
}

QByteArray RunJournal::rowLines(std::int64_t from, std::int64_t to, QByteArray& last) const
{
    QByteArray bytes;
    for (std::int64_t row = from; row <= to; ++row) bytes += journal::chainedLine(rowFields(row), last);
    return bytes;
}

QByteArray RunJournal::eventLines(std::size_t from, std::size_t to, QByteArray& last) const
{
    QByteArray bytes;
    for (std::size_t i = from; i < to; ++i) bytes += journal::chainedLine(eventFields_[i], last);
    return bytes;
}

QByteArray RunJournal::freshJournal(QByteArray& last) const
{
    const QStringList headings = journal::headings(runMode_);
    last = fingerprint::seed(journal::csvText(headings));
    return headingLine(headings) + rowLines(1, logged_, last);
}

QByteArray RunJournal::freshEvents(QByteArray& last) const
{
    const QStringList headings = journal::eventHeadings();
    last = fingerprint::seed(journal::csvText(headings));
    return headingLine(headings) + eventLines(0, eventFields_.size(), last);
}

void RunJournal::tellChanged(const QString& lost, const QString& now)
{
    qCWarning(failureLog,
              "Run journal: %s was deleted or replaced, or changed by another program; the run goes on in %s",
              qUtf8Printable(native(lost)), qUtf8Printable(native(now)));
    if (!closing_) dialogs_.notify(replacedText(lost, now));
}

void RunJournal::trouble(const Error& error, const QString& where)
{
    // One notice per stretch of trouble, however many rows it lasts.
    if (troubled_) return;
    qCWarning(failureLog, "Run journal: %s: %s", qUtf8Printable(native(where)), qUtf8Printable(error.reason));
    troubled_ = true;
    keep(RunEvent::Kind::DiskFull, error.reason);
    if (closing_) return;
    try {
        notice_ = dialogs_.notify(troubleText(error.reason, where));
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: the operator could not be told: %s", e.what());
    }
}
