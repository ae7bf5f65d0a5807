#pragma once
// The Runs window beside the main window: the runs of the journal folder, newest
// first with the one being logged on top, and one run at a time with its chart,
// its statistics and those of the span in view, its record (whether it is as
// written, its details and events) and its export as numbers and as a report.
// It never writes a journal, and adds only a past run's details to its events
// file; every file it reads or writes is handled off the window's thread
// (RunLoader, RecordLoader, RunExporter): the main window's tick, which shares
// the thread, never waits for it.

#include "viewer/RecordLoader.h"
#include "viewer/RunExporter.h"
#include "viewer/RunLoader.h"
#include "viewer/RunTexts.h"
#include "viewer/WindowPlace.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Dialogs;
class RecordView;
class QBoxLayout;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class RunChart;
class RunListModel;
class Viewer;

class RunsWindow : public QWidget {
    Q_OBJECT
public:
    // The figures each statistics column shows, top to bottom.
    static constexpr int figureCount = static_cast<int>(runtext::figureCount);

    RunsWindow(Dialogs& dialogs, Viewer& viewer, QWidget* parent = nullptr);
    // Stops what reads or saves; nothing is waited for beyond a moment.
    ~RunsWindow() override;

    // The live run, as the logger tells it: the journal it is written to now
    // (empty: none) and the device its readings come from.
    void setLiveJournal(const QString& path, const QString& device);
    // Rows were appended to the live journal (looked at while the window is shown).
    void liveRowsAppended();
    // The folder read again, the selection kept.
    void refresh();
    // Shows a journal: selected in the list when it is one of the folder's. A file
    // that is not a journal is refused with a message.
    void openJournal(const QString& path);
    // The local file a drag carries, or nothing: what either window opens when dropped.
    static QString droppedFile(const QMimeData* data);
    // The folder's journal in the list's row `row`.
    void openRow(int row);
    // Saves the run in view: .xlsx or CSV by the name chosen, off the window's
    // thread, its progress shown beside a Cancel button.
    void exportRun();
    // Stops the export under way; it leaves no file.
    void cancelExport();
    // Saves the report of the run in view as a PDF file, off the window's thread.
    void reportRun();
    // Where the instants of details entered for a past run come from (the machine's clock until set).
    void setClock(const Clock& clock) { clock_ = &clock; }
    // The record of the run in view as last read; its path is empty while none is.
    const ShownRecord& shownRecord() const { return record_; }

    // What is in view: null while none is, or while it loads.
    const JournalRun* shownRun() const;
    bool loading() const { return loader_.loading(); }
    // The size and splitter kept from before have come and been taken (or none was kept).
    bool placeTaken() const { return placeTaken_; }
    // The texts of a statistics column: 0 the whole run, 1 the span in view.
    QString figure(int column, int row) const;
    // To the clipboard as tab-separated text with headings (Ctrl+C on either):
    // the list's selected runs, and the statistics.
    void copyRuns();
    void copyFigures();

    RunListModel* model = nullptr;
    QTableView* list = nullptr;
    RunChart* chart = nullptr;
    QPushButton* fullRangeButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* reportButton = nullptr;
    RecordView* recordView = nullptr;           // its pages: Statistics, Details, Events
    QPushButton* cancelExportButton = nullptr;  // shown while an export runs
    QProgressBar* exportProgress = nullptr;     // likewise
    QPushButton* refreshButton = nullptr;
    QPushButton* folderButton = nullptr;
    QLabel* folderLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QWidget* figuresPanel = nullptr;  // the statistics, focusable to copy them

Q_SIGNALS:
    // A journal finished loading (or was refused): for whoever waits on it.
    void runLoaded();
    // An export ended, saved or failed.
    void exportDone();
    // The record of the run in view was read and checked.
    void recordChecked();
    // A report ended, saved or failed.
    void reportDone();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The controls, part by part.
    void buildControls();
    void buildTop(QBoxLayout* layout);
    void buildList(QSplitter* splitter);
    void buildRun(QSplitter* splitter);
    void buildButtons(QWidget* run, QBoxLayout* layout);
    int listHeight(int runs) const;  // the list's height that shows that many runs
    void buildFigures(QWidget* run, QBoxLayout* layout);
    void connectControls();
    void connectLoader();
    void connectRecord();

    // What the loader and the exporter finished.
    void showList(const std::vector<RunSummary>& runs);
    void showOpened(const ShownRun& shown);
    void showRefused(const QString& path, const QString& why);
    void showGrowth(const ShownRun& shown);
    void showUnreadable(const QString& path, const QString& why);
    void showSpanFigures(const RunStatistics& figures, double from, double to);
    void showExportDone(const std::optional<Error>& error, bool cancelled);
    void showRecord(const ShownRecord& shown);
    // The record read for the run in view, shown with it.
    void applyRecord();
    void showReportDone(const QString& path, const std::optional<Error>& failure);
    void enterDetails(const RunDetails& before, const RunDetails& after);

    void open(const QString& path, bool tellRefusal);
    // The journal folder in the desktop's file manager, or a notice of why not.
    void showFolder(const QString& folder, bool there);
    // Selects the list's row of `path` (none: -1) without opening it again, and keeps it in view.
    void selectListed(int row);
    // The export's line of the run `path`: shown with that run, kept while others are in view.
    void setStatus(const QString& path, const QString& text);
    void showStatus();
    // The size and splitter the operator left, kept in the settings.
    void takePlace(const std::optional<WindowPlace::Place>& place);
    void keepPlace();
    void showTitle();
    void showFigures(int column, const RunStatistics* figures);
    void askSpanFigures();
    void showExportProgress();
    // The one place the save dialog is asked for a path; `then` gets the path, or nothing for Cancel.
    void askExportPath(const QString& preset, const std::function<void(std::optional<QString>)>& then);
    void startExport(const std::shared_ptr<const JournalRun>& run, const QString& path);

    Dialogs& dialogs_;
    Viewer& viewer_;
    RunLoader loader_;
    RunExporter exporter_;
    RecordLoader records_;
    ShownRecord record_;  // the record of the run in view as last read
    const Clock* clock_ = nullptr;
    ShownRun shown_;            // the run in view as last read; its run is null while none is
    bool tellRefusal_ = false;  // the journal loading was handed over by the operator
    bool openFirst_ = false;    // once listed, the newest run comes into view
    bool followLive_ = false;   // once listed, the new live run comes into view
    QTimer figuresDue_;         // the span's figures, once a drag or a zoom settles
    std::array<std::array<QLabel*, runtext::figureCount>, 2> figures_{};
    QTimer exportShown_;                // its progress, a few times a second
    bool askingPath_ = false;           // the save dialog is open
    QString exportOf_;                  // the journal of the run the export under way saves
    QHash<QString, QString> statusOf_;  // the export's last line per run, by journal
    bool listing_ = false;              // the list is being filled: its selection opens nothing
    QSplitter* splitter_ = nullptr;
    WindowPlace place_{u"Runs"_qs};
    bool split_ = false;       // the list and the run were given their first heights
    bool placeTaken_ = false;  // the kept place came (or none was kept): changes are kept from now on
    QTimer placeDue_;          // the place kept once a resize or a drag settles
};
