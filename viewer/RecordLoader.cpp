#include "viewer/RecordLoader.h"

#include "viewer/RecordAppend.h"
#include "viewer/RecordReader.h"

struct RecordLoader::Followed {
    explicit Followed(const QString& path) : reader(path) {}
    RecordReader reader;
    std::atomic<bool> cancel{false};
};

RecordLoader::RecordLoader(QObject* parent) : QObject(parent) {}

RecordLoader::~RecordLoader()
{
    stop();
}

void RecordLoader::stop()
{
    steps_.clear();
    if (followed_) followed_->cancel = true;
    if (reportCancel_) *reportCancel_ = true;
}

void RecordLoader::then(std::function<void()> step)
{
    steps_.push_back(std::move(step));
    if (!busy_) next();
}

void RecordLoader::next()
{
    busy_ = !steps_.empty();
    if (!busy_) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

void RecordLoader::open(const QString& path, bool live)
{
    if (followed_) followed_->cancel = true;
    // Looks asked for the run before find it gone; details added to it are still added.
    path_ = path;
    live_ = live;
    followAsked_ = false;
    followed_ = std::make_shared<Followed>(path);
    then([this, f = followed_] { check(f); });
}

void RecordLoader::follow(bool live)
{
    live_ = live;
    if (!followed_ || followAsked_) return;  // one look asked for covers all that came before it
    followAsked_ = true;
    then([this, f = followed_] {
        followAsked_ = false;
        check(f);
    });
}

void RecordLoader::check(const std::shared_ptr<Followed>& f)
{
    if (f != followed_ || f->cancel) return next();
    jobs_.run<ShownRecord>(
        [f, live = live_] {
            f->reader.readMore(&f->cancel);
            return ShownRecord{f->reader.journalPath(), f->reader.record(), f->reader.proof(live)};
        },
        [this, f](Outcome<ShownRecord> shown) {
            if (f == followed_ && !f->cancel && shown.value) Q_EMIT checked(*shown.value);
            next();
        });
}

void RecordLoader::add(std::vector<RunEvent> entries, std::int64_t readings)
{
    if (!followed_) return;
    if (live_) {
        Q_EMIT addFailed(
            u"this run is being logged: its details are entered in the main window's Run details"_qs);
        return;
    }
    then([this, path = path_, entries = std::move(entries), readings] {
        jobs_.run<std::optional<Error>>(
            [path, entries, readings] { return appendEvents(path, entries, readings); },
            [this](Outcome<std::optional<Error>> failure) {
                if (!failure.value)
                    Q_EMIT addFailed(failure.failure);
                else if (*failure.value)
                    Q_EMIT addFailed((*failure.value)->reason);
                else
                    Q_EMIT added();
                next();
            });
    });
    // What the file holds now, once written, or as it stayed.
    then([this, f = followed_] { check(f); });
}

void RecordLoader::report(ReportContent content, const QString& path)
{
    if (reportCancel_) return;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    reportCancel_ = cancel;
    // Not queued behind the record's steps: it reads nothing of the files.
    jobs_.run<std::optional<Error>>(
        [content = std::move(content), path, cancel] { return writeReport(content, path, cancel.get()); },
        [this, path, cancel](Outcome<std::optional<Error>> failure) {
            if (reportCancel_ == cancel) reportCancel_.reset();
            Q_EMIT reported(path,
                            failure.value ? *failure.value : Error{Error::Code::Other, failure.failure});
        });
}
