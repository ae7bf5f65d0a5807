#include "viewer/RunsWindow.h"

#include "acquisition/JournalFormat.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "base/Viewer.h"
#include "viewer/RecordView.h"
#include "viewer/RunChart.h"
#include "viewer/RunCopy.h"
#include "viewer/RunListModel.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

RunsWindow::RunsWindow(Dialogs& dialogs, Viewer& viewer, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), viewer_(viewer)
{
    setObjectName(u"RunsWindow"_qs);
    setWindowTitle(u"Runs"_qs);
    setAccessibleName(u"Runs"_qs);
    // Closing it never ends the program; the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    // As big as it likes where the screen has room, else as the screen's free area allows.
    resize(fittedSize(QSize(1100, 820), screen() ? screen()->availableGeometry() : QRect()));
    buildControls();
    connectLoader();
    placeDue_.setSingleShot(true);
    placeDue_.setInterval(500);
    connect(&placeDue_, &QTimer::timeout, this, [this] { guarded("Runs window", [this] { keepPlace(); }); });
    connect(&place_, &WindowPlace::loaded, this, [this](const std::optional<WindowPlace::Place>& place) {
        guarded("Runs window", [&] { takePlace(place); });
    });
    place_.load();
    connectRecord();

    figuresDue_.setSingleShot(true);
    figuresDue_.setInterval(60);
    connect(&figuresDue_, &QTimer::timeout, this,
            [this] { guarded("Runs window", [this] { askSpanFigures(); }); });
    exportShown_.setInterval(100);
    connect(&exportShown_, &QTimer::timeout, this,
            [this] { guarded("Export the run", [this] { showExportProgress(); }); });
}

RunsWindow::~RunsWindow()
{
    // A size or a drag not kept yet, as the program ends with the window open.
    if (placeDue_.isActive()) guarded("Runs window", [this] { keepPlace(); });
    exporter_.cancel();
    loader_.stop();
    records_.stop();
    // Jobs told to stop end within milliseconds, a cancelled export or report
    // taking its staged file away; one blocked in the system is left to itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    exporter_.settle(deadline);
    loader_.settle(deadline);
    place_.settle(deadline);
    records_.settle(deadline);
}

void RunsWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    buildTop(layout);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"runsSplitter"_qs);
    splitter->setChildrenCollapsible(false);
    buildList(splitter);
    buildRun(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    splitter_ = splitter;
    connect(splitter, &QSplitter::splitterMoved, this, [this] { placeDue_.start(); });
    setTabOrder(list, chart);
    setTabOrder(chart, fullRangeButton);
    connectControls();
    exportButton->setEnabled(false);
    reportButton->setEnabled(false);
    showFigures(0, nullptr);
    showFigures(1, nullptr);
}

void RunsWindow::buildTop(QBoxLayout* layout)
{
    auto* top = new QHBoxLayout;
    folderLabel = new QLabel(this);
    folderLabel->setObjectName(u"folderLabel"_qs);
    folderLabel->setAccessibleName(u"Journal folder"_qs);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(folderLabel, 1);
    folderButton = new QPushButton(u"Open the journal folder"_qs, this);
    folderButton->setObjectName(u"folderButton"_qs);
    folderButton->setAccessibleName(u"Open the journal folder"_qs);
    top->addWidget(folderButton);
    refreshButton = new QPushButton(u"Refresh"_qs, this);
    refreshButton->setObjectName(u"refreshButton"_qs);
    refreshButton->setAccessibleName(u"Refresh the list of runs"_qs);
    refreshButton->setToolTip(u"Read the journal folder again (F5)"_qs);
    top->addWidget(refreshButton);
    layout->addLayout(top);
}

void RunsWindow::buildList(QSplitter* splitter)
{
    model = new RunListModel(this);
    list = new QTableView(splitter);
    list->setObjectName(u"runList"_qs);
    list->setAccessibleName(u"Runs"_qs);
    list->setAccessibleDescription(u"The runs of the journal folder, newest first"_qs);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several runs may be selected to copy them; the current one is the one in view.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
    const std::array<std::pair<int, int>, 6> widths{{{RunListModel::Start, 160},
                                                     {RunListModel::End, 160},
                                                     {RunListModel::Mode, 90},
                                                     {RunListModel::Readings, 90},
                                                     {RunListModel::Duration, 120},
                                                     {RunListModel::Device, 160}}};
    for (const auto& [column, width] : widths) list->setColumnWidth(column, width);
    // Three runs at least however short the window, five as it first opens: the
    // heading, the rows, and a scroll bar below.
    list->setMinimumHeight(listHeight(3));
    splitter->addWidget(list);
}

int RunsWindow::listHeight(int runs) const
{
    return list->horizontalHeader()->sizeHint().height() +
           runs * list->verticalHeader()->defaultSectionSize() +
           list->horizontalScrollBar()->sizeHint().height() + 2 * list->frameWidth() + 2;
}

void RunsWindow::buildRun(QSplitter* splitter)
{
    auto* run = new QWidget(splitter);
    auto* runLayout = new QVBoxLayout(run);
    runLayout->setContentsMargins(0, 0, 0, 0);
    titleLabel = new QLabel(u"No run open."_qs, run);
    titleLabel->setObjectName(u"titleLabel"_qs);
    titleLabel->setAccessibleName(u"Run in view"_qs);
    titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runLayout->addWidget(titleLabel);
    recordView = new RecordView(run);
    runLayout->addWidget(recordView->proofLabel);
    chart = new RunChart(run);
    chart->setObjectName(u"runChart"_qs);
    runLayout->addWidget(chart, 1);
    buildButtons(run, runLayout);
    // The statistics, then the run's details and events, one page at a time.
    auto* statistics = new QWidget(recordView);
    auto* statisticsLayout = new QVBoxLayout(statistics);
    statisticsLayout->setContentsMargins(0, 0, 0, 0);
    buildFigures(statistics, statisticsLayout);
    statisticsLayout->addStretch(1);
    recordView->insertTab(0, statistics, u"Statistics"_qs);
    recordView->setCurrentIndex(0);
    runLayout->addWidget(recordView);
    const auto note = [run, runLayout](const QString& name, const QString& accessible) {
        auto* label = new QLabel(run);
        label->setObjectName(name);
        label->setAccessibleName(accessible);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        runLayout->addWidget(label);
        return label;
    };
    noteLabel = note(u"noteLabel"_qs, u"Note on the journal"_qs);
    splitter->addWidget(run);
}

void RunsWindow::buildButtons(QWidget* run, QBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& object, const QString& name,
                            const QString& tip) {
        auto* b = new QPushButton(text, run);
        b->setObjectName(object);
        b->setAccessibleName(name);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    fullRangeButton = button(u"Full range"_qs, u"fullRangeButton"_qs, u"The meter's full range"_qs,
                             u"The Y axis over the meter's whole range instead of the readings"_qs);
    fullRangeButton->setCheckable(true);
    QPushButton* zoomIn =
        button(u"Zoom in"_qs, u"zoomInButton"_qs, u"Zoom in"_qs, u"Half the time span (+ on the chart)"_qs);
    QPushButton* zoomOut = button(u"Zoom out"_qs, u"zoomOutButton"_qs, u"Zoom out"_qs,
                                  u"Twice the time span (- on the chart)"_qs);
    QPushButton* whole = button(u"Whole run"_qs, u"wholeRunButton"_qs, u"Whole run"_qs,
                                u"The whole run in view (Home on the chart)"_qs);
    // What the last export or report did, in the room between the view's buttons and the saving ones.
    statusLabel = new QLabel(run);
    statusLabel->setObjectName(u"statusLabel"_qs);
    statusLabel->setAccessibleName(u"Export"_qs);
    statusLabel->setWordWrap(true);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(statusLabel, 1);
    exportButton = button(u"Export\u2026"_qs, u"exportButton"_qs, u"Export the run"_qs,
                          u"Save the run as an Excel workbook (.xlsx) or a CSV file (Ctrl+E)"_qs);
    reportButton = button(u"Report\u2026"_qs, u"reportButton"_qs, u"Report of the run"_qs,
                          u"Save the run's report to print and sign, a PDF file (Ctrl+P)"_qs);
    exportProgress = new QProgressBar(run);
    exportProgress->setObjectName(u"exportProgress"_qs);
    exportProgress->setAccessibleName(u"Export progress"_qs);
    exportProgress->setMaximumWidth(200);
    exportProgress->hide();
    buttons->addWidget(exportProgress);
    cancelExportButton = button(u"Cancel"_qs, u"cancelExportButton"_qs, u"Cancel the export"_qs,
                                u"Stop saving the run; nothing is saved (Esc)"_qs);
    cancelExportButton->setShortcut(QKeySequence(Qt::Key_Escape));  // only while it is shown
    cancelExportButton->hide();
    layout->addLayout(buttons);
    connect(zoomIn, &QPushButton::clicked, chart, [this] { chart->zoom(0.5); });
    connect(zoomOut, &QPushButton::clicked, chart, [this] { chart->zoom(2); });
    connect(whole, &QPushButton::clicked, chart, &RunChart::showAll);
}

void RunsWindow::buildFigures(QWidget* run, QBoxLayout* layout)
{
    figuresPanel = new QWidget(run);
    figuresPanel->setObjectName(u"figures"_qs);
    figuresPanel->setAccessibleName(u"Statistics"_qs);
    figuresPanel->setAccessibleDescription(u"Ctrl+C copies them"_qs);
    figuresPanel->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(figuresPanel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(1);  // ten lines of figures, on a laptop's screen too
    const std::array<QString, 2> columns{u"Run"_qs, u"In view"_qs};
    for (std::size_t c = 0; c < 2; ++c) {
        auto* head = new QLabel(u"<b>"_qs + columns[c] + u"</b>"_qs, figuresPanel);
        head->setAccessibleName(columns[c] + u" statistics"_qs);
        grid->addWidget(head, 0, static_cast<int>(c) + 1);
    }
    for (std::size_t r = 0; r < runtext::figureCount; ++r) {
        const QString& name = runtext::figureNames()[r];
        auto* label = new QLabel(name + u':', figuresPanel);
        grid->addWidget(label, static_cast<int>(r) + 1, 0);
        for (std::size_t c = 0; c < 2; ++c) {
            auto* v = new QLabel(figuresPanel);
            v->setObjectName((c == 0 ? u"run"_qs : u"view"_qs) + QString::number(r));
            v->setAccessibleName(columns[c] + u' ' + name.toLower());
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setBuddy(v);
            grid->addWidget(v, static_cast<int>(r) + 1, static_cast<int>(c) + 1);
            figures_[c][r] = v;
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(figuresPanel);
}

void RunsWindow::connectControls()
{
    const auto onClick = [this](QPushButton* button, const char* what, void (RunsWindow::*step)()) {
        connect(button, &QPushButton::clicked, this,
                [this, what, step] { guarded(what, [&] { (this->*step)(); }); });
    };
    const auto onKey = [this](QKeySequence key, const char* what, void (RunsWindow::*step)()) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, what, step] { guarded(what, [&] { (this->*step)(); }); });
    };
    onClick(refreshButton, "Refresh", &RunsWindow::refresh);
    onClick(exportButton, "Export the run", &RunsWindow::exportRun);
    onClick(cancelExportButton, "Cancel the export", &RunsWindow::cancelExport);
    onKey(QKeySequence(Qt::Key_F5), "Refresh", &RunsWindow::refresh);
    onKey(QKeySequence(Qt::CTRL | Qt::Key_E), "Export the run", &RunsWindow::exportRun);
    // Copy, on what has the focus; and in each one's context menu.
    const auto copy = [this](QWidget* on, const char* what, void (RunsWindow::*step)()) {
        auto* action = new QAction(u"Copy"_qs, on);
        action->setShortcut(QKeySequence::Copy);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this,
                [this, what, step] { guarded(what, [&] { (this->*step)(); }); });
        on->addAction(action);
        on->setContextMenuPolicy(Qt::ActionsContextMenu);
    };
    copy(list, "Copy the runs", &RunsWindow::copyRuns);
    copy(figuresPanel, "Copy the statistics", &RunsWindow::copyFigures);
    onClick(reportButton, "Report of the run", &RunsWindow::reportRun);
    onKey(QKeySequence(Qt::CTRL | Qt::Key_P), "Report of the run", &RunsWindow::reportRun);
    connect(folderButton, &QPushButton::clicked, this, [this] {
        guarded("Open the journal folder", [this] { loader_.prepareFolder(journal::folder()); });
    });
    connect(fullRangeButton, &QPushButton::toggled, chart, &RunChart::setFullRange);
    connect(chart, &RunChart::viewChanged, this, [this] { figuresDue_.start(); });
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded("Runs list", [&] {
                    if (current.isValid() && !listing_) openRow(current.row());
                });
            });
}

void RunsWindow::connectLoader()
{
    const auto in = [this](auto step) {
        return [this, step](const auto&... results) {
            guarded("Runs window", [&] { (this->*step)(results...); });
        };
    };
    connect(&loader_, &RunLoader::listed, this, in(&RunsWindow::showList));
    connect(&loader_, &RunLoader::opened, this, in(&RunsWindow::showOpened));
    connect(&loader_, &RunLoader::refused, this, in(&RunsWindow::showRefused));
    connect(&loader_, &RunLoader::grew, this, in(&RunsWindow::showGrowth));
    connect(&loader_, &RunLoader::unreadable, this, in(&RunsWindow::showUnreadable));
    connect(&loader_, &RunLoader::spanFigures, this, in(&RunsWindow::showSpanFigures));
    connect(&loader_, &RunLoader::listFailed, this, [this](const QString& why) {
        folderLabel->setText(u"The journal folder could not be read: "_qs + why + u'.');
    });
    connect(&loader_, &RunLoader::liveSummarized, this, [this](const RunSummary& live) {
        if (!model->setLiveSummary(live)) refresh();
    });
    connect(&loader_, &RunLoader::folderReady, this, [this](const QString& folder, bool there) {
        guarded("Open the journal folder", [&] { showFolder(folder, there); });
    });
    connect(&exporter_, &RunExporter::finished, this, in(&RunsWindow::showExportDone));
}

void RunsWindow::showFolder(const QString& folder, bool there)
{
    const QString named = QDir::toNativeSeparators(folder);
    if (!there) {
        dialogs_.notify(u"The journal folder "_qs + named +
                        u" could not be made, so it cannot be opened."_qs);
        return;
    }
    // Told once, in front of this window, when no program on the desktop could open it.
    viewer_.show(folder, [window = QPointer<RunsWindow>(this), named](const Error& why) {
        if (!window) return;
        guarded("Open the journal folder", [&] {
            window->dialogs_.notify(u"The journal folder "_qs + named + u" could not be opened: "_qs +
                                    why.reason + u".\nIts journals are there all the same."_qs);
        });
    });
}

void RunsWindow::connectRecord()
{
    const auto in = [this](auto step) {
        return [this, step](const auto&... results) {
            guarded("Runs window", [&] { (this->*step)(results...); });
        };
    };
    connect(&records_, &RecordLoader::checked, this, in(&RunsWindow::showRecord));
    connect(&records_, &RecordLoader::reported, this, in(&RunsWindow::showReportDone));
    connect(&records_, &RecordLoader::added, recordView, &RecordView::showAdded);
    connect(&records_, &RecordLoader::addFailed, this,
            [this](const QString& why) { guarded("Runs window", [&] { recordView->showAddFailure(why); }); });
    connect(recordView, &RecordView::detailsEdited, this, in(&RunsWindow::enterDetails));
}

void RunsWindow::setLiveJournal(const QString& path, const QString& device)
{
    const QString live = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const QString before = loader_.livePath();
    model->setLive(live, device);
    if (live == before) return;
    // A new run began: it goes on top, and into view when the run before was
    // followed there or nothing was.
    const bool nothingShown = !shown_.run && !loading();
    followLive_ = !live.isEmpty() && (nothingShown || (!before.isEmpty() && loader_.shownPath() == before));
    loader_.setLive(live);
    // The run that was logged is over: its record is judged whole now, its details open to entries.
    if (!before.isEmpty() && records_.path() == before) records_.follow(false);
    refresh();
}

void RunsWindow::liveRowsAppended()
{
    // A hidden window reads nothing: it looks again when it is shown.
    if (isVisible()) loader_.liveRowsAppended();
}

void RunsWindow::refresh()
{
    const QString folder = journal::folder();
    folderLabel->setText(u"Journals in "_qs + QDir::toNativeSeparators(folder));
    loader_.list(folder);
}

void RunsWindow::showList(const std::vector<RunSummary>& runs)
{
    const QString keep = loading() ? loader_.loadingPath() : loader_.shownPath();
    {
        listing_ = true;
        model->setRuns(runs);
        listing_ = false;
    }
    const QString live = loader_.livePath();
    if (followLive_ && model->rowOf(live) >= 0) {
        followLive_ = openFirst_ = false;
        selectListed(model->rowOf(live));
        return open(live, false);
    }
    if (openFirst_ && !shown_.run && !loading() && model->rowCount() > 0) {
        openFirst_ = false;
        selectListed(0);
        return open(model->run(0).path, false);
    }
    selectListed(model->rowOf(keep));
}

void RunsWindow::selectListed(int row)
{
    listing_ = true;
    QItemSelectionModel* selection = list->selectionModel();
    if (row >= 0) {
        const QModelIndex at = model->index(row, 0);
        selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The chosen run stays in view however many runs came before it.
        list->scrollTo(at);
    } else {
        selection->clearSelection();
    }
    listing_ = false;
}

void RunsWindow::openRow(int row)
{
    if (row < 0 || row >= model->rowCount()) return;
    const QString path = model->run(row).path;
    if (path == loader_.loadingPath() || (path == loader_.shownPath() && !loading())) return;
    open(path, false);
}

void RunsWindow::openJournal(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    open(absolute, true);
    refresh();  // it is selected there once listed, when it is one of the folder's
}

void RunsWindow::open(const QString& path, bool tellRefusal)
{
    tellRefusal_ = tellRefusal;
    openFirst_ = false;
    titleLabel->setText(u"Reading "_qs + QFileInfo(path).fileName() + u"\u2026"_qs);
    loader_.open(path);
    // Its record beside it, checked as its rows are read.
    record_ = {};
    reportButton->setEnabled(false);
    chart->setLimits({});
    recordView->clear(u"Checking the record of "_qs + QFileInfo(path).fileName() + u"\u2026"_qs);
    records_.open(path, path == loader_.livePath());
}

void RunsWindow::showOpened(const ShownRun& shown)
{
    shown_ = shown;
    showTitle();
    chart->setRun(shown_.run, shown_.gap);
    exportButton->setEnabled(!exporter_.running());
    showStatus();
    noteLabel->setText(runtext::note(*shown_.run, shown_.restarted));
    // The whole run comes into view: the span's figures are the run's.
    showFigures(0, &shown_.figures);
    showFigures(1, &shown_.figures);
    applyRecord();  // when it came first
    Q_EMIT runLoaded();
}

void RunsWindow::showRefused(const QString& path, const QString& why)
{
    shown_ = {};
    chart->setRun(nullptr, {});
    titleLabel->setText(u"No run open."_qs);
    const QString text =
        QDir::toNativeSeparators(path) + u" cannot be opened as a run journal: "_qs + why + u'.';
    noteLabel->setText(text);
    exportButton->setEnabled(false);
    reportButton->setEnabled(false);
    record_ = {};
    recordView->clear(u"No run open."_qs);
    showFigures(0, nullptr);
    showFigures(1, nullptr);
    showStatus();
    if (tellRefusal_) dialogs_.message(text);
    Q_EMIT runLoaded();
}

void RunsWindow::showGrowth(const ShownRun& shown)
{
    const QString documents = shown_.documents;
    shown_ = shown;
    shown_.documents = documents;
    showTitle();
    if (shown_.restarted.isEmpty()) {
        chart->runGrew(shown_.run, shown_.gap);
        records_.follow(shown_.run->path == loader_.livePath());
    } else {
        chart->setRun(shown_.run, shown_.gap);  // another file: its own whole run
        records_.open(shown_.run->path, shown_.run->path == loader_.livePath());
    }
    // A note that the file was read afresh stays until another run is opened.
    if (!shown_.restarted.isEmpty() || !noteLabel->text().contains(u"read afresh"_qs))
        noteLabel->setText(runtext::note(*shown_.run, shown_.restarted));
    showFigures(0, &shown_.figures);
    askSpanFigures();
}

void RunsWindow::showUnreadable(const QString& path, const QString& why)
{
    // The file went away or turned into something else: what was read stays in view.
    noteLabel->setText(QDir::toNativeSeparators(path) + u" cannot be read any more: "_qs + why + u'.');
}

void RunsWindow::showTitle()
{
    titleLabel->setText(runtext::title(QFileInfo(shown_.run->path).fileName(), shown_.run->mode,
                                       shown_.run->rows.size(), shown_.live));
}

const JournalRun* RunsWindow::shownRun() const
{
    return shown_.run && !loading() ? shown_.run.get() : nullptr;
}

void RunsWindow::askSpanFigures()
{
    if (shown_.run) loader_.figuresOf(shown_.run, chart->viewFrom(), chart->viewTo());
}

void RunsWindow::showSpanFigures(const RunStatistics& figures, double from, double to)
{
    if (from != chart->viewFrom() || to != chart->viewTo()) return;  // the view moved on since
    showFigures(1, &figures);
}

void RunsWindow::showFigures(int column, const RunStatistics* figures)
{
    const MeasureMode mode = shown_.run ? shown_.run->mode : MeasureMode::Ph;
    const TempUnit unit = shown_.run ? shown_.run->temperatureUnit() : TempUnit::Celsius;
    const auto texts = runtext::figureTexts(figures ? *figures : RunStatistics{}, mode, unit);
    for (std::size_t r = 0; r < texts.size(); ++r) {
        QLabel* label = figures_[static_cast<std::size_t>(column)][r];
        label->setText(figures ? texts[r] : QString());
        label->setAccessibleDescription(label->text());
    }
}

void RunsWindow::copyRuns()
{
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c)
        headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QList<QModelIndex> rows = list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<QStringList> cells;
    for (const QModelIndex& row : rows) {
        QStringList line;
        for (int c = 0; c < model->columnCount(); ++c) line << model->index(row.row(), c).data().toString();
        cells.push_back(line);
    }
    if (!cells.empty()) QGuiApplication::clipboard()->setText(runcopy::tabSeparated(headings, cells));
}

void RunsWindow::copyFigures()
{
    std::vector<QStringList> cells;
    for (std::size_t r = 0; r < runtext::figureCount; ++r)
        cells.push_back({runtext::figureNames()[r], figures_[0][r]->text(), figures_[1][r]->text()});
    QGuiApplication::clipboard()->setText(
        runcopy::tabSeparated({u"Figure"_qs, u"Run"_qs, u"In view"_qs}, cells));
}

QString RunsWindow::figure(int column, int row) const
{
    return figures_.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row))->text();
}

void RunsWindow::exportRun()
{
    if (!shown_.run || loading() || exporter_.running() || askingPath_) return;
    const QString preset = QDir(shown_.documents.isEmpty() ? QDir::homePath() : shown_.documents)
                               .filePath(QFileInfo(shown_.run->path).completeBaseName() + u".xlsx"_qs);
    // The run in view when the operator asked: another chosen meanwhile is not it.
    askExportPath(preset, [this, run = shown_.run](std::optional<QString> chosen) {
        if (!chosen) {
            setStatus(run->path, u"Export cancelled: nothing was saved."_qs);
            return;
        }
        startExport(run, *chosen);
    });
}

void RunsWindow::askExportPath(const QString& preset, const std::function<void(std::optional<QString>)>& then)
{
    askingPath_ = true;  // one dialog at a time
    dialogs_.saveFile(u"Export the run"_qs, preset, u"Excel workbook (*.xlsx);;CSV file (*.csv)"_qs,
                      [window = QPointer<RunsWindow>(this), then](const std::optional<QString>& chosen) {
                          if (!window) return;
                          window->askingPath_ = false;
                          then(chosen);
                      });
}

void RunsWindow::startExport(const std::shared_ptr<const JournalRun>& run, const QString& path)
{
    // The run as it stood when asked: it may grow meanwhile, the export saves this.
    if (!exporter_.start(run, path)) return;
    exportOf_ = run->path;
    exportButton->setEnabled(false);
    exportProgress->setRange(0, 1000);
    exportProgress->setValue(0);
    exportProgress->show();
    cancelExportButton->setEnabled(true);
    cancelExportButton->show();
    showExportProgress();
    exportShown_.start();
}

void RunsWindow::cancelExport()
{
    if (!exporter_.running() || exporter_.cancelling()) return;
    exporter_.cancel();
    cancelExportButton->setEnabled(false);
    statusLabel->setText(u"Cancelling the export to "_qs + exporter_.target() + u"\u2026"_qs);
}

void RunsWindow::showExportProgress()
{
    if (!exporter_.running() || exporter_.cancelling()) return;
    const std::int64_t done = exporter_.written(), total = exporter_.total();
    exportProgress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    statusLabel->setText(u"Saving "_qs + exporter_.target() + u"\u2026 "_qs + QString::number(done) +
                         u" of "_qs + QString::number(total) + u" readings"_qs);
}

void RunsWindow::showExportDone(const std::optional<Error>& error, bool cancelled)
{
    exportShown_.stop();
    exportProgress->hide();
    cancelExportButton->hide();
    exportButton->setEnabled(shown_.run != nullptr);
    const QString of = std::exchange(exportOf_, QString());
    if (cancelled) {
        setStatus(of, u"Export cancelled: nothing was saved."_qs);
    } else if (error) {
        setStatus(of, u"Not saved: "_qs + error->reason + u'.');
        dialogs_.message(u"The run could not be exported: "_qs + error->reason +
                         u".\nNothing was saved as "_qs + exporter_.target() + u'.');
    } else {
        setStatus(of, u"Saved: "_qs + exporter_.target());
    }
    Q_EMIT exportDone();
}

void RunsWindow::setStatus(const QString& path, const QString& text)
{
    statusOf_.insert(path, text);
    showStatus();
}

void RunsWindow::showStatus()
{
    // The export under way tells its progress whatever is in view (it names its file);
    // otherwise the line of the run in view, never one another run was saved from.
    if (exporter_.running()) return;
    statusLabel->setText(shown_.run && !loading() ? statusOf_.value(shown_.run->path) : QString());
}

void RunsWindow::takePlace(const std::optional<WindowPlace::Place>& place)
{
    placeTaken_ = true;
    if (!place) return;
    // Never bigger than this screen's free area: the kept size may be another screen's.
    resize(fittedSize(place->size, screen() ? screen()->availableGeometry() : QRect()));
    if (!place->splitter.isEmpty()) splitter_->restoreState(place->splitter);
}

void RunsWindow::keepPlace()
{
    if (placeTaken_) place_.save({size(), splitter_->saveState()});
}

void RunsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (placeTaken_) placeDue_.start();
}

void RunsWindow::hideEvent(QHideEvent* event)
{
    loader_.watch(false);
    placeDue_.stop();
    guarded("Runs window", [this] { keepPlace(); });
    QWidget::hideEvent(event);
}

void RunsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    guarded("Runs window", [this] {
        if (!split_) {  // five runs as it first opens, until a kept split comes
            split_ = true;
            splitter_->setSizes({listHeight(5), splitter_->height() - listHeight(5)});
        }
        openFirst_ = !shown_.run && !loading();
        refresh();
        loader_.follow();  // what was appended while it was hidden
    });
    loader_.watch(true);
}

QString RunsWindow::droppedFile(const QMimeData* data)
{
    return data && data->hasUrls() ? data->urls().value(0).toLocalFile() : QString();
}

void RunsWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void RunsWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    guarded("Runs window", [&] { openJournal(path); });
}

void RunsWindow::showRecord(const ShownRecord& shown)
{
    // The record of the run in view or on its way into view; the rows may come after it.
    const bool inView = shown_.run && shown.path == shown_.run->path && !loading();
    if (!inView && shown.path != loader_.loadingPath()) return;
    record_ = shown;
    if (inView) applyRecord();
    Q_EMIT recordChecked();
}

void RunsWindow::applyRecord()
{
    if (!shown_.run || record_.path != shown_.run->path) return;
    recordView->showRecord(record_, shown_.run->mode, record_.path == loader_.livePath());
    const RunRows& rows = shown_.run->rows;
    if (!rows.empty())
        chart->setLimits(limitsOf(record_.record, static_cast<double>(rows.timeLine(0)),
                                  static_cast<double>(rows.timeLine(rows.size() - 1))));
    reportButton->setEnabled(!records_.reporting());
}

void RunsWindow::enterDetails(const RunDetails& before, const RunDetails& after)
{
    if (!shown_.run || record_.path != shown_.run->path) return;
    const QDateTime now = clock_ ? clock_->now() : QDateTime::currentDateTime();
    const RunRows& rows = shown_.run->rows;
    records_.add(detailChanges(before, after, shown_.run->mode, now), rows.empty() ? 0 : rows.back().sn);
}

void RunsWindow::reportRun()
{
    if (!shown_.run || loading() || record_.path != shown_.run->path || records_.reporting() || askingPath_)
        return;
    askingPath_ = true;
    const QString preset = QDir(shown_.documents.isEmpty() ? QDir::homePath() : shown_.documents)
                               .filePath(QFileInfo(shown_.run->path).completeBaseName() + u".pdf"_qs);
    // The run and its record as they were when asked.
    ReportContent content{shown_.run,    shown_.figures,
                          shown_.gap,    record_.record,
                          record_.proof, clock_ ? clock_->now() : QDateTime::currentDateTime()};
    dialogs_.saveFile(u"Report of the run"_qs, preset, u"PDF file (*.pdf)"_qs,
                      [window = QPointer<RunsWindow>(this), content](const std::optional<QString>& chosen) {
                          if (!window) return;
                          window->askingPath_ = false;
                          if (!chosen) {
                              window->statusLabel->setText(u"Report cancelled: nothing was saved."_qs);
                              return;
                          }
                          window->reportButton->setEnabled(false);
                          window->statusLabel->setText(u"Writing the report "_qs +
                                                       QDir::toNativeSeparators(*chosen) + u"\u2026"_qs);
                          window->records_.report(content, *chosen);
                      });
}

void RunsWindow::showReportDone(const QString& path, const std::optional<Error>& failure)
{
    reportButton->setEnabled(shown_.run != nullptr && record_.path == shown_.run->path);
    if (failure) {
        statusLabel->setText(u"Report not saved: "_qs + failure->reason + u'.');
        dialogs_.message(u"The report could not be saved: "_qs + failure->reason +
                         u".\nNothing was saved as "_qs + QDir::toNativeSeparators(path) + u'.');
    } else {
        statusLabel->setText(u"Report saved: "_qs + QDir::toNativeSeparators(path));
    }
    Q_EMIT reportDone();
}
