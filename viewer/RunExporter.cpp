#include "viewer/RunExporter.h"

#include <QDir>

RunExporter::RunExporter(QObject* parent) : QObject(parent) {}

RunExporter::~RunExporter()
{
    cancel();
}

bool RunExporter::start(std::shared_ptr<const JournalRun> run, const QString& path)
{
    if (running() || !run) return false;
    auto progress = std::make_shared<runexport::Progress>();
    progress_ = progress;
    total_ = static_cast<std::int64_t>(run->rows.size());
    target_ = QDir::toNativeSeparators(path);
    jobs_.run<std::optional<Error>>(
        [run = std::move(run), path, progress] { return runexport::save(*run, path, progress.get()); },
        [this, progress](Outcome<std::optional<Error>> saved) {
            progress_.reset();
            std::optional<Error> error =
                saved.value ? *saved.value : Error{Error::Code::Other, saved.failure};
            // Whatever else went wrong, the operator asked for no file, and there is none.
            Q_EMIT finished(error, error && progress->cancel);
        });
    return true;
}

void RunExporter::cancel()
{
    if (progress_) progress_->cancel = true;
}

std::int64_t RunExporter::written() const
{
    return progress_ ? progress_->rows.load(std::memory_order_relaxed) : 0;
}
