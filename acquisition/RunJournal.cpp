#include "acquisition/RunJournal.h"

#include "acquisition/JournalFormat.h"
#include "acquisition/LogColumns.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingText.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "meter/Reading.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {
// Enough for every run started within one second, without looping for ever.
constexpr int maxCopies = 1000;

// Rows per write while catching up: a whole run at once would need its bytes twice.
constexpr std::int64_t rowsPerWrite = 4096;

QString troubleText(const QString& reason, const QString& where)
{
    return u"Varnel cannot write the run journal: "_qs + reason + u"\n"_qs + where +
           u"\n\nNo reading is lost: the window goes on logging, and every missing row is "
           u"written to the journal as soon as the disk takes it. This notice then closes by itself."_qs;
}

QString replacedText(const QString& lost, const QString& now)
{
    return u"The run journal "_qs + lost +
           u" was deleted or replaced, or changed by another program, while Varnel was writing it."_qs +
           u"\n\nThe journal goes on in "_qs + now + u", which holds the whole run so far; "_qs + lost +
           u" is left as it is."_qs;
}

}  // namespace

RunJournal::RunJournal(const LogGrid& grid, const Clock& clock, Dialogs& dialogs)
    : grid_(grid), clock_(clock), dialogs_(dialogs), file_(std::make_unique<RunJournalFile>())
{
}

RunJournal::~RunJournal() = default;

void RunJournal::finish()
{
    if (whole()) return;
    closing_ = true;
    try {
        catchUp();
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: %s", e.what());
    }
    if (!whole())
        qCWarning(failureLog,
                  "Run journal: the program closes with rows not on disk (%lld of the current run)",
                  static_cast<long long>(logged_ - written_));
}

void RunJournal::runEnding(std::int64_t)
{
    // Called inside the tick: nothing may escape into the acquisition.
    try {
        catchUp();
        if (written_ == logged_) return;
        // The log is about to be cleared: the run's journal is kept as bytes, a
        // run's worth, and written before anything newer. What its file holds
        // is read back from it rather than made again row by row in the tick.
        Leftover rest{std::move(file_), runStart_, runMode_, {}, 0, lostPath_};
        std::int64_t from = 0;
        if (rest.file->isOpen() && !rest.file->changed()) {
            if (std::optional<QByteArray> head = rest.file->readBack()) {
                rest.bytes = std::move(*head);
                rest.inFile = rest.bytes.size();
                from = written_;
            }
        }
        if (from == 0) {
            if (rest.file->isOpen() && rest.lostPath.isEmpty()) rest.lostPath = rest.file->path();
            rest.file->close();
            rest.bytes = journal::bom() + headingLine();
        }
        for (std::int64_t row = from + 1; row <= logged_; ++row) rest.bytes += rowLine(row);
        leftovers_.push_back(std::move(rest));
        file_ = std::make_unique<RunJournalFile>();
        written_ = logged_;
        lostPath_.clear();
    } catch (const std::exception& e) {
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, journal::folder());
    }
}

void RunJournal::runStarted(const RunStart& start)
{
    try {
        file_->close();
        runStart_ = start.at;
        runMode_ = start.mode;
        logged_ = 0;
        written_ = 0;
        devices_.clear();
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
        trouble({Error::Code::Other, QString::fromLocal8Bit(e.what())}, file_->path());
    }
}

void RunJournal::catchUp()
{
    if (!writeLeftovers() || !writeRun()) return;
    if (!lostPath_.isEmpty()) {
        tellChanged(lostPath_, file_->path());
        lostPath_.clear();
    }
    if (troubled_) {
        dialogs_.withdraw(notice_);
        troubled_ = false;
        notice_ = {};
    }
}

bool RunJournal::writeLeftovers()
{
    while (!leftovers_.empty()) {
        Leftover& rest = leftovers_.front();
        if (rest.file->isOpen() && rest.file->changed()) {
            if (rest.lostPath.isEmpty()) rest.lostPath = rest.file->path();
            rest.file->close();
        }
        if (!rest.file->isOpen()) {
            rest.inFile = 0;
            if (!create(*rest.file, rest.start, rest.mode)) return false;
        }
        if (!rest.file->append(rest.bytes.sliced(rest.inFile))) {
            trouble(rest.file->error(), rest.file->path());
            return false;
        }
        if (!rest.lostPath.isEmpty()) tellChanged(rest.lostPath, rest.file->path());
        rest.file->close();
        leftovers_.erase(leftovers_.begin());
    }
    return true;
}

bool RunJournal::writeRun()
{
    if (written_ == logged_) return true;
    if (file_->isOpen() && file_->changed()) {
        // Appending would go on into a file nobody can open again, or after
        // what another program made of it.
        if (lostPath_.isEmpty()) lostPath_ = file_->path();
        file_->close();
        written_ = 0;
    }
    if (!file_->isOpen()) {
        written_ = 0;
        if (!runStart_.isValid()) runStart_ = clock_.now();
        if (!create(*file_, runStart_, runMode_)) return false;
        if (!file_->append(journal::bom() + headingLine())) {
            trouble(file_->error(), file_->path());
            file_->close();
            return false;
        }
    }
    while (written_ < logged_) {
        const std::int64_t last = std::min(logged_, written_ + rowsPerWrite);
        QByteArray bytes;
        for (std::int64_t row = written_ + 1; row <= last; ++row) bytes += rowLine(row);
        if (!file_->append(bytes)) {
            trouble(file_->error(), file_->path());
            return false;
        }
        written_ = last;
    }
    return true;
}

bool RunJournal::create(RunJournalFile& file, const QDateTime& start, MeasureMode mode)
{
    const QString dir = journal::folder();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), error);
    if (error) {
        trouble({Error::Code::Folder, QString::fromLocal8Bit(error.message())}, dir);
        return false;
    }
    int copy = 1;
    while (copy < maxCopies && QFile::exists(dir + u'/' + journal::fileName(start, mode, copy))) ++copy;
    if (!file.create(dir + u'/' + journal::fileName(start, mode, copy))) {
        trouble(file.error(), file.path());
        return false;
    }
    return true;
}

QByteArray RunJournal::headingLine() const
{
    return journal::csvLine(journal::headings(runMode_));
}

QByteArray RunJournal::rowLine(std::int64_t row) const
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
    return journal::csvLine(fields);
}

void RunJournal::tellChanged(const QString& lost, const QString& now)
{
    qCWarning(failureLog,
              "Run journal: %s was deleted or replaced, or changed by another program; the run goes on in %s",
              qUtf8Printable(lost), qUtf8Printable(now));
    if (!closing_) dialogs_.notify(replacedText(lost, now));
}

void RunJournal::trouble(const Error& error, const QString& where)
{
    // One notice per stretch of trouble, however many rows it lasts.
    if (troubled_) return;
    qCWarning(failureLog, "Run journal: %s: %s", qUtf8Printable(where), qUtf8Printable(error.reason));
    troubled_ = true;
    if (closing_) return;
    try {
        notice_ = dialogs_.notify(troubleText(error.reason, where));
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: the operator could not be told: %s", e.what());
    }
}
