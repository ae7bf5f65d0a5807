#include "export/SpreadsheetExport.h"

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingText.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "base/WindowState.h"
#include "export/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <exception>
#include <new>
#include <vector>

namespace {
const QString dialogTitle = u"Export Data"_qs;
const QString fileTypes = u"EXCEL(*.xlsx);;All File(*.*)"_qs;

// What the operator can do about it.
QString advice(Error::Code kind)
{
    switch (kind) {
        case Error::Code::Folder:
        case Error::Code::NoAccess:
            return u"Choose a folder you may save in."_qs;
        case Error::Code::Target:
        case Error::Code::Busy:
            return u"Close the file where it is open, or choose another name."_qs;
        case Error::Code::Disk:
            return u"Make room on the disk, or choose another folder."_qs;
        default:
            break;
    }
    return u"Export again; if it fails the same way, keep the window open and report it."_qs;
}

QString failureText(const QString& target, const Error& error)
{
    return u"Export failed: "_qs + error.reason + u".\n\nNothing was saved to \""_qs +
           QDir::toNativeSeparators(target) + u"\"; the readings are still in the log. "_qs +
           advice(error.code);
}
}  // namespace

// The log as it stood when the operator confirmed the path, and how its writing goes.
struct SpreadsheetExport::Job {
    QString path;
    std::vector<QString> headings;  // row 0
    std::int64_t lastRow = 0;       // rows 0 to lastRow are written
    LogRows readings;               // rows 1, 2, ...
    std::atomic<std::int64_t> written{0};
    std::atomic<bool> cancel{false};
    std::optional<Error> error;
};

namespace {
// Rows between two looks at the cancel, and two counts of the progress.
constexpr std::int64_t progressStep = 4096;

std::optional<Error> cancelled()
{
    return Error{Error::Code::Cancelled, u"the export was cancelled"_qs};
}

std::optional<Error> writeBook(const QString& staging, const QString& folder, std::int64_t rowsPerSheet,
                               std::atomic<std::int64_t>& written, const std::atomic<bool>& cancel,
                               const std::vector<QString>& headings, std::int64_t lastRow,
                               const LogRows& readings)
{
    LogWorkbook book(rowsPerSheet);
    // The row data waits on the disk the workbook goes to, so a disk that
    // fills up fails the save instead of silently shortening the sheet.
    if (auto error = book.open(staging, folder)) return error;
    const int cols = static_cast<int>(headings.size());
    for (int c = 0; c < cols; ++c)
        if (auto error = book.writeCell(0, c, headings[static_cast<std::size_t>(c)])) return error;
    const auto logged = static_cast<std::int64_t>(readings.size());
    for (std::int64_t r = 1; r <= std::min(lastRow, logged); ++r) {
        if (r % progressStep == 0) {
            written.store(r, std::memory_order_relaxed);
            if (cancel.load(std::memory_order_relaxed)) return cancelled();
        }
        // A logged row's cells from its reading, read from the copy once.
        const Reading reading = readings.at(static_cast<std::size_t>(r - 1));
        for (int c = 0; c < cols; ++c)
            if (auto error = book.writeCell(r, c, logtext::cellText(reading, r, c))) return error;
    }
    // The rows after the last logged one are blank: nothing to write.
    if (cancel.load(std::memory_order_relaxed)) return cancelled();
    if (auto error = book.save()) return error;
    written.store(lastRow, std::memory_order_relaxed);
    return std::nullopt;
}
}  // namespace

SpreadsheetExport::SpreadsheetExport(const WindowState& state, const LogGrid& grid, const Clock& clock,
                                     Dialogs& dialogs, Viewer& viewer, std::int64_t rowsPerSheet,
                                     QObject* parent)
    : QObject(parent),
      state_(state),
      grid_(grid),
      clock_(clock),
      dialogs_(dialogs),
      viewer_(viewer),
      rowsPerSheet_(rowsPerSheet)
{
}

SpreadsheetExport::~SpreadsheetExport()
{
    if (job_) job_->cancel = true;
    if (thread_.joinable()) thread_.join();
}

bool SpreadsheetExport::hasReadings() const
{
    return state_.sampleNo > 1;
}

void SpreadsheetExport::run()
{
    if (busy()) return;
    dialogOpen_ = true;
    dialogs_.saveFile(dialogTitle, presetPath(), fileTypes,
                      [self = QPointer<SpreadsheetExport>(this)](const std::optional<QString>& target) {
                          if (!self) return;
                          self->dialogOpen_ = false;
                          if (!target) return Q_EMIT self->finished(std::nullopt);  // Cancel writes nothing
                          self->write(*target);
                      });
}

void SpreadsheetExport::write(const QString& path)
{
    auto job = std::make_shared<Job>();
    job->path = path;
    if (state_.sampleNo >= grid_.rows())
        return Q_EMIT finished(failureText(
            path, {Error::Code::Log,
                   u"the log could not be read (its row %1 is not there)"_qs.arg(state_.sampleNo)}));
    try {
        for (int c = 0; c < grid_.columns(); ++c) job->headings.push_back(grid_.text(0, c));
        job->lastRow = state_.sampleNo;
        job->readings = grid_.readings();
    } catch (const std::exception& e) {
        // Too little memory for the copy, say.
        return Q_EMIT finished(failureText(
            path, {Error::Code::Log,
                   u"the log could not be copied ("_qs + QString::fromLocal8Bit(e.what()) + u")"_qs}));
    }
    job_ = job;
    Q_EMIT started();
    const std::int64_t rowsPerSheet = rowsPerSheet_;
    thread_ = std::thread([this, job, rowsPerSheet] {
        try {
            StagedFile file(job->path);
            job->error = file.create();
            if (!job->error)
                job->error = writeBook(file.stagingPath(), file.folder(), rowsPerSheet, job->written,
                                       job->cancel, job->headings, job->lastRow, job->readings);
            if (!job->error) job->error = job->cancel ? cancelled() : file.commit();
        } catch (const std::bad_alloc&) {
            job->error = Error{Error::Code::Other, u"there was not enough memory"_qs};
        } catch (const std::exception& e) {
            job->error = Error{Error::Code::Other, QString::fromLocal8Bit(e.what())};
        }
        QMetaObject::invokeMethod(this, &SpreadsheetExport::ended, Qt::QueuedConnection);
    });
}

void SpreadsheetExport::ended()
{
    if (thread_.joinable()) thread_.join();
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    if (!job) return;
    if (job->error && job->error->code == Error::Code::Cancelled) return Q_EMIT finished(std::nullopt);
    if (job->error) return Q_EMIT finished(failureText(job->path, *job->error));
    // The workbook is saved whether or not it opens; the operator learns of
    // it when it does not.
    viewer_.show(job->path, [self = QPointer<SpreadsheetExport>(this), path = job->path](const Error& why) {
        if (self)
            self->dialogs_.notify(u"The log was saved as "_qs + QDir::toNativeSeparators(path) +
                                  u", but Varnel cannot open it: "_qs + why.reason + u"."_qs);
    });
    Q_EMIT saved(job->path);
    Q_EMIT finished(std::nullopt);
}

void SpreadsheetExport::cancel()
{
    if (job_) job_->cancel = true;
}

QString SpreadsheetExport::target() const
{
    return job_ ? job_->path : QString();
}

std::int64_t SpreadsheetExport::rowsWritten() const
{
    return job_ ? job_->written.load(std::memory_order_relaxed) : 0;
}

std::int64_t SpreadsheetExport::rowsToWrite() const
{
    return job_ ? job_->lastRow : 0;
}

QString SpreadsheetExport::presetName(const QDateTime& at)
{
    return at.toString(u"MMddHHmm") + u".xlsx"_qs;
}

QString SpreadsheetExport::presetPath() const
{
    // One reading of the clock for all four fields, so an export at midnight
    // cannot take the date of one day and the time of the next.
    const QString name = presetName(clock_.now());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An account without a Documents folder gets its home folder rather than a
    // dialog opened on a folder that does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(name);
}
