#include "viewer/RunLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <variant>

struct RunLoader::Followed {
    explicit Followed(const QString& path, bool live) : reader(path), live(live) {}
    JournalReader reader;
    bool live;
    RunStatisticsSum sum;
    std::size_t summed = 0;
    GapRule gap;
    double usualGap = 0;  // a gap by the run's usual step, where no interval is recorded
    QString restarted;
    std::atomic<bool> cancel{false};
};

namespace {
// A job's failure, told the way a journal that cannot be read is.
QString failed(const QString& why)
{
    return why.isEmpty() ? u"it could not be read"_qs : why;
}

// When a step of the run is a gap: by the intervals its events file records,
// else by its usual step.
GapRule gapsOf(const JournalRun& run, double usualGap)
{
    return GapRule::of(run.rows, recordedIntervals(run.path), usualGap);
}

// Where the export offers to save: the Documents folder, else the home folder.
QString findDocuments()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return folder;
}
}  // namespace

RunLoader::RunLoader(QObject* parent) : QObject(parent), index_(std::make_shared<RunIndex>())
{
    watch_.setInterval(watchMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
        if (shownPath_.isEmpty() || shownPath_ != livePath_) summarizeLive();
        follow();
    });
}

RunLoader::~RunLoader()
{
    stop();
}

void RunLoader::stop()
{
    watch_.stop();
    if (loading_) loading_->cancel = true;
    if (shown_) shown_->cancel = true;
    if (spanCancel_) *spanCancel_ = true;
}

void RunLoader::watch(bool on)
{
    if (on)
        watch_.start();
    else
        watch_.stop();
}

void RunLoader::list(const QString& folder)
{
    folder_ = folder;
    if (listing_) {
        listAgain_ = true;
        return;
    }
    listing_ = true;
    jobs_.run<std::vector<RunSummary>>([index = index_, folder] { return index->refresh(folder); },
                                       [this](Outcome<std::vector<RunSummary>> runs) {
                                           listing_ = false;
                                           if (runs.value)
                                               Q_EMIT listed(*runs.value);
                                           else
                                               Q_EMIT listFailed(runs.failure);
                                           if (listAgain_) {
                                               listAgain_ = false;
                                               list(folder_);
                                           }
                                       });
}

void RunLoader::setLive(const QString& path)
{
    livePath_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void RunLoader::liveRowsAppended()
{
    // The live run in view brings its row along.
    if (!shownPath_.isEmpty() && shownPath_ == livePath_)
        follow();
    else
        summarizeLive();
}

void RunLoader::summarizeLive()
{
    if (livePath_.isEmpty()) return;
    if (summarizing_) {
        summarizeAgain_ = true;
        return;
    }
    summarizing_ = true;
    jobs_.run<RunSummary>([path = livePath_] { return summarizeJournal(path); },
                          [this](Outcome<RunSummary> summary) {
                              summarizing_ = false;
                              if (summary.value) Q_EMIT liveSummarized(*summary.value);
                              if (summarizeAgain_) {
                                  summarizeAgain_ = false;
                                  summarizeLive();
                              }
                          });
}

ShownRun RunLoader::snapshot(Followed& f)
{
    const RunRows& rows = f.reader.run().rows;
    for (; f.summed < rows.size(); ++f.summed) f.sum.add(rows[f.summed]);
    return {
        std::make_shared<const JournalRun>(f.reader.run()), f.sum.result(), f.gap, f.live, f.restarted, {}};
}

void RunLoader::open(const QString& path)
{
    if (loading_) loading_->cancel = true;
    auto job = std::make_shared<Followed>(path, path == livePath_);
    loading_ = job;
    loadingPath_ = path;
    using Shown = std::variant<ShownRun, Error>;  // the run, or why it cannot be read
    jobs_.run<Shown>(
        [job]() -> Shown {
            Followed& f = *job;
            std::optional<Error> why = f.reader.readMore(&f.cancel);
            if (!why && !f.live) why = f.reader.finish();
            if (why) return *why;
            f.usualGap = gapThreshold(typicalStep(f.reader.run().rows));
            f.gap = gapsOf(f.reader.run(), f.usualGap);
            ShownRun shown = snapshot(f);
            shown.documents = findDocuments();
            return shown;
        },
        [this, job, path](Outcome<Shown> shown) {
            if (job != loading_ || job->cancel) return;  // another was asked for meanwhile
            loading_.reset();
            loadingPath_.clear();
            const Error* why = shown.value ? std::get_if<Error>(&*shown.value) : nullptr;
            if (!shown.value || why) {
                if (shown_) shown_->cancel = true;
                shown_.reset();
                shownPath_.clear();
                Q_EMIT refused(path, failed(why ? why->reason : shown.failure));
                return;
            }
            if (shown_) shown_->cancel = true;
            shown_ = job;
            shownPath_ = path;
            following_ = followAgain_ = false;
            Q_EMIT opened(std::get<ShownRun>(*shown.value));
        });
}

void RunLoader::follow()
{
    if (!shown_ || loading()) return;
    if (following_) {
        followAgain_ = true;
        return;
    }
    following_ = true;
    const std::shared_ptr<Followed> job = shown_;
    job->live = shownPath_ == livePath_;
    struct Looked {
        std::optional<ShownRun> shown;   // none when it did not change
        std::optional<RunSummary> live;  // the live run's row, when it is the one in view
        std::optional<Error> why;        // the file could not be read
    };
    jobs_.run<Looked>(
        [job]() -> Looked {
            Followed& f = *job;
            Looked looked;
            looked.why = f.reader.readMore(&f.cancel);
            if (looked.why) return looked;
            if (f.live) looked.live = summarizeJournal(f.reader.run().path);
            f.restarted = f.reader.restarted();
            if (!f.restarted.isEmpty()) {
                // Another file now: its figures and its usual step from its own rows alone.
                f.sum = {};
                f.summed = 0;
            }
            if (!f.reader.grew()) return looked;
            // The usual step settles early; the live run's events file may name a new interval.
            if (!f.restarted.isEmpty() || f.reader.run().rows.size() < 1000)
                f.usualGap = gapThreshold(typicalStep(f.reader.run().rows));
            f.gap = gapsOf(f.reader.run(), f.usualGap);
            looked.shown = snapshot(f);
            return looked;
        },
        [this, job](Outcome<Looked> looked) {
            if (job != shown_) return;  // no longer in view
            following_ = false;
            if (!looked.value || looked.value->why) {
                Q_EMIT unreadable(shownPath_,
                                  failed(looked.value ? looked.value->why->reason : looked.failure));
            } else {
                if (looked.value->live) Q_EMIT liveSummarized(*looked.value->live);
                if (looked.value->shown) Q_EMIT grew(*looked.value->shown);
            }
            if (followAgain_) {
                followAgain_ = false;
                follow();
            }
        });
}

void RunLoader::figuresOf(std::shared_ptr<const JournalRun> run, double from, double to)
{
    if (!run) return;
    if (spanCancel_) *spanCancel_ = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    spanCancel_ = cancel;
    const std::uint64_t asked = ++spanAsked_;
    jobs_.run<RunStatistics>(
        [run = std::move(run), from, to, cancel] {
            if (*cancel) return RunStatistics{};
            return spanStatistics(run->rows, from, to);
        },
        [this, asked, from, to](Outcome<RunStatistics> figures) {
            if (asked != spanAsked_ || !figures.value) return;
            Q_EMIT spanFigures(*figures.value, from, to);
        });
}

void RunLoader::prepareFolder(const QString& folder)
{
    jobs_.run<bool>(
        [folder] { return QDir().mkpath(folder); },
        [this, folder](Outcome<bool> made) { Q_EMIT folderReady(folder, made.value.value_or(false)); });
}
