#pragma once
// What the Runs window shows, read off the window's thread: the folder's list,
// the live run's row, the run in view and its growth, the figures of the span
// in view. It is told where the live journal is and when rows were appended to
// it; a slow look covers what nobody tells (another program changing a file in
// view). The window's thread only takes finished results, in the signals, and
// never waits for a job: on its way out the loader stops them and abandons
// what does not stop at once.

#include "viewer/Background.h"
#include "viewer/GapRule.h"
#include "viewer/JournalReader.h"
#include "viewer/RunIndex.h"
#include "viewer/RunStatistics.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

// The run in view as a job finished reading it: shared, never changed again.
struct ShownRun {
    std::shared_ptr<const JournalRun> run;
    RunStatistics figures;  // of the whole run
    GapRule gap;            // when a step is a gap
    bool live = false;      // the journal being written now
    QString restarted;      // why it was read afresh this time; empty when it was not
    QString documents;      // the folder an export offers (Documents, else home), as found with it
};

class RunLoader : public QObject {
    Q_OBJECT
public:
    // How often the run in view and the live row are looked at when nobody tells.
    static constexpr int watchMs = 2000;

    explicit RunLoader(QObject* parent = nullptr);
    ~RunLoader() override;

    // Lists `folder` again: listed(). One asked for while one is under way follows it.
    void list(const QString& folder);
    // The journal being written now (empty: none). The list keeps it on top.
    void setLive(const QString& path);
    const QString& livePath() const { return livePath_; }
    // Rows were appended to the live journal: its row and, when it is in view, the run follow.
    void liveRowsAppended();
    // Reads a journal: opened(), or refused() when it is not one; a journal
    // still loading is dropped.
    void open(const QString& path);
    bool loading() const { return !loadingPath_.isEmpty(); }
    const QString& loadingPath() const { return loadingPath_; }
    const QString& shownPath() const { return shownPath_; }
    // Looks at the run in view again: grew() when it grew or was read afresh,
    // unreadable() when it cannot be read any more.
    void follow();
    // The figures of `run` between two instants of its time line: spanFigures().
    // Figures asked for before are dropped.
    void figuresOf(std::shared_ptr<const JournalRun> run, double from, double to);
    // The journal folder, made when missing: folderReady(), with whether it is there.
    void prepareFolder(const QString& folder);
    // The slow look, while the window is shown.
    void watch(bool on);
    // Nothing more is delivered; jobs under way are told to stop.
    void stop();
    // Waits for the jobs told to stop, until `deadline` at most; the rest are abandoned.
    void settle(std::chrono::steady_clock::time_point deadline) { jobs_.settle(deadline); }

Q_SIGNALS:
    void listed(const std::vector<RunSummary>& runs);
    void listFailed(const QString& why);
    void liveSummarized(const RunSummary& live);
    void opened(const ShownRun& shown);
    void refused(const QString& path, const QString& why);
    void grew(const ShownRun& shown);
    void unreadable(const QString& path, const QString& why);
    void spanFigures(const RunStatistics& figures, double from, double to);
    void folderReady(const QString& folder, bool there);

private:
    // A journal in view and what was made of it so far; only one job at a time touches it.
    struct Followed;
    static ShownRun snapshot(Followed& f);
    void summarizeLive();

    Background jobs_;
    std::shared_ptr<RunIndex> index_;
    QString folder_;
    bool listing_ = false, listAgain_ = false;
    bool summarizing_ = false, summarizeAgain_ = false;
    QString livePath_;
    QString loadingPath_, shownPath_;
    std::shared_ptr<Followed> loading_, shown_;
    bool following_ = false, followAgain_ = false;
    std::shared_ptr<std::atomic<bool>> spanCancel_;
    std::uint64_t spanAsked_ = 0;
    QTimer watch_;
};
