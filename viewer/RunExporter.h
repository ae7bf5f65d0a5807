#pragma once
// The export of the run in view, off the window's thread: an .xlsx or a CSV
// file by the name chosen (RunExport), how far it got for the window to show,
// and a cancel that leaves no file. One at a time; it saves the run as it
// stood when the export began, whatever is appended meanwhile.

#include "base/Error.h"
#include "viewer/Background.h"
#include "viewer/JournalReader.h"
#include "viewer/RunExport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class RunExporter : public QObject {
    Q_OBJECT
public:
    explicit RunExporter(QObject* parent = nullptr);
    // Cancels an export under way; it is not waited for.
    ~RunExporter() override;

    // Starts saving `run` to `path`; finished() at its end. False while one is under way.
    bool start(std::shared_ptr<const JournalRun> run, const QString& path);
    // Stops the export under way: it leaves no file.
    void cancel();
    // Waits for a cancelled export to take its staged file away, until `deadline` at most.
    void settle(std::chrono::steady_clock::time_point deadline) { jobs_.settle(deadline); }
    bool running() const { return progress_ != nullptr; }
    bool cancelling() const { return progress_ && progress_->cancel; }
    // Readings written so far, of how many.
    std::int64_t written() const;
    std::int64_t total() const { return total_; }
    // The file being saved, as the system writes paths.
    const QString& target() const { return target_; }

Q_SIGNALS:
    // Saved (no error), or not: cancelled by the operator, or failed with the reason.
    void finished(const std::optional<Error>& error, bool cancelled);

private:
    Background jobs_;
    std::shared_ptr<runexport::Progress> progress_;
    std::int64_t total_ = 0;
    QString target_;
};
