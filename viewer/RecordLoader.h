#pragma once
// The record of the run in view, off the window's thread beside its readings:
// its events, its details with their history, and whether both its files are
// as Varnel wrote them (RecordReader), read when the run is opened and again
// as it grows; details added to a past run's events file; the run's report
// written. One job at a time, in the order asked; the window's thread only
// takes finished results, and never waits for a job.

#include "acquisition/RunEvent.h"
#include "viewer/Background.h"
#include "viewer/RunProof.h"
#include "viewer/RunRecord.h"
#include "viewer/RunReport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The record of the run in view as a job finished reading it.
struct ShownRecord {
    QString path;  // the journal's
    RunRecord record;
    RunProof proof;
};

class RecordLoader : public QObject {
    Q_OBJECT
public:
    explicit RecordLoader(QObject* parent = nullptr);
    ~RecordLoader() override;

    // Reads and checks the record of the journal at `path`: checked(). What was
    // asked for another run is dropped. `live`: it is being logged.
    void open(const QString& path, bool live);
    // The run in view may have grown (or is no longer live): what was added is read and checked.
    void follow(bool live);
    const QString& path() const { return path_; }
    // Adds `entries` to the events file of the run in view, each naming
    // `readings` readings: added() and checked() again, or addFailed(). Never
    // for the live run, whose details are the logger's.
    void add(std::vector<RunEvent> entries, std::int64_t readings);
    // Writes the report: reported() with the reason it failed, if it did.
    void report(ReportContent content, const QString& path);
    bool reporting() const { return reportCancel_ != nullptr; }
    // Nothing more is delivered; jobs under way are told to stop.
    void stop();
    void settle(std::chrono::steady_clock::time_point deadline) { jobs_.settle(deadline); }

Q_SIGNALS:
    void checked(const ShownRecord& shown);
    void added();
    void addFailed(const QString& why);
    void reported(const QString& path, const std::optional<Error>& failure);

private:
    struct Followed;
    // Queues a step; steps run one after the other.
    void then(std::function<void()> step);
    void next();
    void check(const std::shared_ptr<Followed>& f);

    Background jobs_;
    QString path_;
    bool live_ = false;
    std::shared_ptr<Followed> followed_;
    std::deque<std::function<void()>> steps_;
    bool busy_ = false;
    bool followAsked_ = false;
    std::shared_ptr<std::atomic<bool>> reportCancel_;
};
