#pragma once
// The Runs window beside the main window: the runs of the journal folder, newest
// first with the one being logged on top, and one run at a time with its chart,
// its statistics and those of the span in view, and its export as numbers. It
// only reads journals, and reads big ones off the window's thread, so the main
// window's tick never waits for it.

#include "viewer/JournalReader.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dialogs;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class RunChart;
class RunListModel;
class Viewer;
namespace runexport {
struct Progress;
}

class RunsWindow : public QWidget {
    Q_OBJECT
public:
    // The figures each statistics column shows, top to bottom.
    static constexpr int figureCount = 10;

    RunsWindow(Dialogs& dialogs, Viewer& viewer, QWidget* parent = nullptr);
    ~RunsWindow() override;

    // Where the journal being written now is (empty: none) and its readings' device.
    void setLiveSource(std::function<QString()> journal, std::function<QString()> device);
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

    // What is in view: null while none is, or while it loads.
    const JournalRun* shownRun() const;
    bool loading() const { return loadingPath_.size() > 0; }
    // The texts of a statistics column: 0 the whole run, 1 the span in view.
    QString figure(int column, int row) const;

    RunListModel* model = nullptr;
    QTableView* list = nullptr;
    RunChart* chart = nullptr;
    QPushButton* fullRangeButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancelExportButton = nullptr;  // shown while an export runs
    QProgressBar* exportProgress = nullptr;     // likewise
    QPushButton* refreshButton = nullptr;
    QPushButton* folderButton = nullptr;
    QLabel* folderLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* statusLabel = nullptr;

Q_SIGNALS:
    // A journal finished loading (or was refused): for whoever waits on it.
    void runLoaded();
    // An export ended, saved or failed.
    void exportDone();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Load;
    void buildControls();
    void load(const QString& path, bool tellRefusal);
    void loaded(const std::shared_ptr<Load>& job);
    void poll();
    void showFigures();
    void showNote();
    void showExportProgress();
    // The save dialog closed: the run goes to `chosen`, or nowhere.
    void exportTo(const std::optional<QString>& chosen);
    QString livePath() const;

    Dialogs& dialogs_;
    Viewer& viewer_;
    std::function<QString()> liveJournal_;
    std::function<QString()> liveDevice_;
    std::unique_ptr<JournalReader> reader_;
    double gap_ = 0;
    QString shownPath_;
    QString loadingPath_;
    std::shared_ptr<Load> job_;
    std::vector<QThread*> threads_;  // loads and exports still running
    QTimer poll_;
    QTimer figuresDue_;  // the span's figures, once a drag or a zoom settles
    QString lastLive_;
    std::array<std::array<QLabel*, figureCount>, 2> figures_{};
    std::shared_ptr<runexport::Progress> export_;  // the export under way, or null
    std::int64_t exportRows_ = 0;
    QString exportPath_;
    QTimer exportShown_;      // its progress, a few times a second
    bool exporting_ = false;  // the save dialog is open
};
