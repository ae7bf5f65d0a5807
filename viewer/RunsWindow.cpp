#include "viewer/RunsWindow.h"

#include "acquisition/JournalFormat.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "base/Viewer.h"
#include "meter/MeasureMode.h"
#include "viewer/RunChart.h"
#include "viewer/RunExport.h"
#include "viewer/RunListModel.h"
#include "viewer/RunStatistics.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

struct RunsWindow::Load {
    QString path;
    bool live = false;
    bool tell = false;
    std::unique_ptr<JournalReader> reader;
    std::atomic<bool> cancel{false};
    bool ok = false;
    QString error;
    double gap = 0;
};

namespace {
const std::array<const char16_t*, RunsWindow::figureCount> figureNames{
    u"Readings",       u"Minimum",       u"Maximum",      u"Mean",        u"Standard deviation",
    u"Drift per hour", u"First reading", u"Last reading", u"Longest gap", u"Temperature"};

QString value(double v, int decimals, MeasureMode mode)
{
    return QString::number(v, 'f', decimals) + u' ' + runtext::unit(mode);
}

// The texts of one statistics column.
std::array<QString, RunsWindow::figureCount> figureTexts(const RunStatistics& s, MeasureMode mode)
{
    std::array<QString, RunsWindow::figureCount> t;
    t[0] = QString::number(s.count);
    if (s.count == 0) {
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = u"none"_qs;
        return t;
    }
    const int d = runtext::decimals(mode);
    t[1] = value(s.min, d, mode);
    t[2] = value(s.max, d, mode);
    t[3] = value(s.mean, d + 2, mode);
    t[4] = value(s.deviation, d + 2, mode);
    t[5] = s.driftPerHour
               ? (*s.driftPerHour >= 0 ? u"+"_qs : QString()) + QString::number(*s.driftPerHour, 'f', d + 2) +
                     u' ' + runtext::unit(mode) + u" per hour"_qs
               : u"needs two instants"_qs;
    t[6] = value(s.first.reading, d, mode) + u" at "_qs + runtext::instantText(s.first.at, s.first.offset);
    t[7] = value(s.last.reading, d, mode) + u" at "_qs + runtext::instantText(s.last.at, s.last.offset);
    t[8] = s.count > 1 ? runtext::durationText(s.longestGap) : u"none"_qs;
    t[9] = s.temperatureCount == 0 ? u"none"_qs
                                   : QString::number(s.temperatureMin, 'f', 1) + u" to "_qs +
                                         QString::number(s.temperatureMax, 'f', 1) + u" \u00B0C, mean "_qs +
                                         QString::number(s.temperatureMean, 'f', 2) + u" \u00B0C"_qs;
    return t;
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return folder;
}
}  // namespace

RunsWindow::RunsWindow(Dialogs& dialogs, Viewer& viewer, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), viewer_(viewer)
{
    setObjectName(u"RunsWindow"_qs);
    setWindowTitle(u"Runs"_qs);
    setAccessibleName(u"Runs"_qs);
    // Closing it never ends the program; the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    resize(1100, 820);
    buildControls();

    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, [this] { guarded("Runs window", [this] { poll(); }); });
    figuresDue_.setSingleShot(true);
    figuresDue_.setInterval(60);
    connect(&figuresDue_, &QTimer::timeout, this,
            [this] { guarded("Runs window", [this] { showFigures(); }); });
    exportShown_.setInterval(100);
    connect(&exportShown_, &QTimer::timeout, this,
            [this] { guarded("Export the run", [this] { showExportProgress(); }); });
}

RunsWindow::~RunsWindow()
{
    if (job_) job_->cancel = true;
    if (export_) export_->cancel = true;
    for (QThread* t : threads_) {
        t->wait();
        delete t;
    }
}

void RunsWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);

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

    auto* splitter = new QSplitter(Qt::Vertical, this);
    model = new RunListModel(this);
    list = new QTableView(splitter);
    list->setObjectName(u"runList"_qs);
    list->setAccessibleName(u"Runs"_qs);
    list->setAccessibleDescription(u"The runs of the journal folder, newest first"_qs);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
    list->setColumnWidth(RunListModel::Start, 160);
    list->setColumnWidth(RunListModel::End, 160);
    list->setColumnWidth(RunListModel::Mode, 90);
    list->setColumnWidth(RunListModel::Readings, 90);
    list->setColumnWidth(RunListModel::Duration, 120);
    list->setColumnWidth(RunListModel::Device, 160);
    splitter->addWidget(list);

    auto* run = new QWidget(splitter);
    auto* runLayout = new QVBoxLayout(run);
    runLayout->setContentsMargins(0, 0, 0, 0);
    titleLabel = new QLabel(u"No run open."_qs, run);
    titleLabel->setObjectName(u"titleLabel"_qs);
    titleLabel->setAccessibleName(u"Run in view"_qs);
    titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runLayout->addWidget(titleLabel);
    chart = new RunChart(run);
    chart->setObjectName(u"runChart"_qs);
    runLayout->addWidget(chart, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name, const QString& tip) {
        auto* b = new QPushButton(text, run);
        b->setAccessibleName(name);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    fullRangeButton = button(u"Full range"_qs, u"The meter's full range"_qs,
                             u"The Y axis over the meter's whole range instead of the readings"_qs);
    fullRangeButton->setObjectName(u"fullRangeButton"_qs);
    fullRangeButton->setCheckable(true);
    QPushButton* zoomIn = button(u"Zoom in"_qs, u"Zoom in"_qs, u"Half the time span (+ on the chart)"_qs);
    QPushButton* zoomOut = button(u"Zoom out"_qs, u"Zoom out"_qs, u"Twice the time span (- on the chart)"_qs);
    QPushButton* whole =
        button(u"Whole run"_qs, u"Whole run"_qs, u"The whole run in view (Home on the chart)"_qs);
    buttons->addStretch(1);
    exportButton = button(u"Export\u2026"_qs, u"Export the run"_qs,
                          u"Save the run as an Excel workbook (.xlsx) or a CSV file (Ctrl+E)"_qs);
    exportButton->setObjectName(u"exportButton"_qs);
    exportProgress = new QProgressBar(run);
    exportProgress->setObjectName(u"exportProgress"_qs);
    exportProgress->setAccessibleName(u"Export progress"_qs);
    exportProgress->setMaximumWidth(200);
    exportProgress->hide();
    buttons->addWidget(exportProgress);
    cancelExportButton =
        button(u"Cancel"_qs, u"Cancel the export"_qs, u"Stop saving the run; nothing is saved (Esc)"_qs);
    cancelExportButton->setObjectName(u"cancelExportButton"_qs);
    cancelExportButton->setShortcut(QKeySequence(Qt::Key_Escape));  // only while it is shown
    cancelExportButton->hide();
    runLayout->addLayout(buttons);

    auto* grid = new QGridLayout;
    const std::array<QString, 2> columns{u"Run"_qs, u"In view"_qs};
    for (int c = 0; c < 2; ++c) {
        auto* head = new QLabel(u"<b>"_qs + columns[static_cast<std::size_t>(c)] + u"</b>"_qs, run);
        head->setAccessibleName(columns[static_cast<std::size_t>(c)] + u" statistics"_qs);
        grid->addWidget(head, 0, c + 1);
    }
    for (int r = 0; r < figureCount; ++r) {
        const QString name = QString::fromUtf16(figureNames[static_cast<std::size_t>(r)]);
        auto* label = new QLabel(name + u':', run);
        grid->addWidget(label, r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto* v = new QLabel(run);
            v->setObjectName((c == 0 ? u"run"_qs : u"view"_qs) + QString::number(r));
            v->setAccessibleName(columns[static_cast<std::size_t>(c)] + u' ' + name.toLower());
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setBuddy(v);
            grid->addWidget(v, r + 1, c + 1);
            figures_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = v;
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    runLayout->addLayout(grid);

    noteLabel = new QLabel(run);
    noteLabel->setObjectName(u"noteLabel"_qs);
    noteLabel->setAccessibleName(u"Note on the journal"_qs);
    noteLabel->setWordWrap(true);
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runLayout->addWidget(noteLabel);
    statusLabel = new QLabel(run);
    statusLabel->setObjectName(u"statusLabel"_qs);
    statusLabel->setAccessibleName(u"Export"_qs);
    statusLabel->setWordWrap(true);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runLayout->addWidget(statusLabel);
    splitter->addWidget(run);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    setTabOrder(list, chart);
    setTabOrder(chart, fullRangeButton);

    connect(folderButton, &QPushButton::clicked, this, [this] {
        guarded("Open the journal folder", [this] {
            QDir().mkpath(journal::folder());
            viewer_.show(journal::folder());
        });
    });
    connect(refreshButton, &QPushButton::clicked, this,
            [this] { guarded("Refresh", [this] { refresh(); }); });
    connect(fullRangeButton, &QPushButton::toggled, chart, &RunChart::setFullRange);
    connect(zoomIn, &QPushButton::clicked, chart, [this] { chart->zoom(0.5); });
    connect(zoomOut, &QPushButton::clicked, chart, [this] { chart->zoom(2); });
    connect(whole, &QPushButton::clicked, chart, &RunChart::showAll);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { guarded("Export the run", [this] { exportRun(); }); });
    connect(cancelExportButton, &QPushButton::clicked, this,
            [this] { guarded("Cancel the export", [this] { cancelExport(); }); });
    connect(chart, &RunChart::viewChanged, this, [this] { figuresDue_.start(); });
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded("Runs list", [&] {
                    if (current.isValid()) openRow(current.row());
                });
            });
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refreshKey, &QShortcut::activated, this, [this] { guarded("Refresh", [this] { refresh(); }); });
    auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportKey, &QShortcut::activated, this,
            [this] { guarded("Export the run", [this] { exportRun(); }); });
    exportButton->setEnabled(false);
    showFigures();
}

void RunsWindow::setLiveSource(std::function<QString()> journal, std::function<QString()> device)
{
    liveJournal_ = std::move(journal);
    liveDevice_ = std::move(device);
}

QString RunsWindow::livePath() const
{
    const QString path = liveJournal_ ? liveJournal_() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void RunsWindow::refresh()
{
    const QString folder = journal::folder();
    folderLabel->setText(u"Journals in "_qs + QDir::toNativeSeparators(folder));
    lastLive_ = livePath();
    model->setLive(lastLive_, liveDevice_ ? liveDevice_() : QString());
    const QString keep = loading() ? loadingPath_ : shownPath_;
    const QSignalBlocker quiet(list->selectionModel());
    model->refresh(folder);
    const int row = model->rowOf(keep);
    if (row >= 0) list->selectRow(row);
}

void RunsWindow::openRow(int row)
{
    if (row < 0 || row >= model->rowCount()) return;
    const QString path = model->run(row).path;
    if (path == loadingPath_ || (path == shownPath_ && !loading())) return;
    load(path, false);
}

void RunsWindow::openJournal(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    refresh();
    const int row = model->rowOf(absolute);
    if (row >= 0) {
        const QSignalBlocker quiet(list->selectionModel());
        list->selectRow(row);
    } else {
        list->clearSelection();
    }
    load(absolute, true);
}

void RunsWindow::load(const QString& path, bool tellRefusal)
{
    if (job_) job_->cancel = true;
    auto job = std::make_shared<Load>();
    job->path = path;
    job->live = path == livePath();
    job->tell = tellRefusal;
    job_ = job;
    loadingPath_ = path;
    titleLabel->setText(u"Reading "_qs + QFileInfo(path).fileName() + u"\u2026"_qs);
    // Read off the window's thread: a run of a million rows takes a while, and the
    // main window's tick shares this thread.
    QThread* thread = QThread::create([job] {
        job->reader = std::make_unique<JournalReader>(job->path);
        job->ok = job->reader->readMore(&job->cancel);
        if (job->ok && !job->live) job->ok = job->reader->finish();
        if (!job->ok)
            job->error = job->reader->error();
        else
            job->gap = gapThreshold(typicalStep(job->reader->run().rows));
    });
    threads_.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread, job] {
        std::erase(threads_, thread);
        thread->deleteLater();
        if (job == job_ && !job->cancel) guarded("Runs window", [&] { loaded(job); });
    });
    thread->start(QThread::LowPriority);
}

void RunsWindow::loaded(const std::shared_ptr<Load>& job)
{
    job_.reset();
    loadingPath_.clear();
    const QString name = QDir::toNativeSeparators(job->path);
    if (!job->ok) {
        reader_.reset();
        shownPath_.clear();
        chart->setRun(nullptr, 0);
        titleLabel->setText(u"No run open."_qs);
        const QString text = name + u" cannot be opened as a run journal: "_qs + job->error + u'.';
        noteLabel->setText(text);
        exportButton->setEnabled(false);
        showFigures();
        if (job->tell) dialogs_.message(text);
        Q_EMIT runLoaded();
        return;
    }
    reader_ = std::move(job->reader);
    gap_ = job->gap;
    shownPath_ = job->path;
    const JournalRun& run = reader_->run();
    titleLabel->setText(QFileInfo(job->path).fileName() + u" \u2014 "_qs + runtext::unit(run.mode) +
                        u", "_qs + QString::number(run.rows.size()) + u" readings"_qs +
                        (shownPath_ == livePath() ? u", running"_qs : QString()));
    chart->setRun(&run, gap_);
    exportButton->setEnabled(true);
    showNote();
    showFigures();
    Q_EMIT runLoaded();
}

const JournalRun* RunsWindow::shownRun() const
{
    return reader_ && !loading() ? &reader_->run() : nullptr;
}

void RunsWindow::showNote()
{
    if (!reader_) return noteLabel->clear();
    const JournalRun& run = reader_->run();
    QStringList notes;
    if (run.deviceColumn && !run.devices.empty()) {
        QStringList devices;
        for (std::size_t i = 0; i < run.devices.size() && i < 5; ++i) devices << run.devices[i].device;
        notes << u"Device: "_qs + runtext::devicesText(devices) +
                     (run.devices.size() > 5 ? u", \u2026"_qs : QString()) + u'.';
    }
    if (!run.columnsNote.isEmpty())
        notes << u"This journal has other columns than Varnel writes: "_qs + run.columnsNote + u'.';
    if (run.skippedCount > 0) {
        QString text = QString::number(run.skippedCount) +
                       (run.skippedCount == 1 ? u" line could not be read and was skipped: "_qs
                                              : u" lines could not be read and were skipped: "_qs);
        QStringList lines;
        for (std::size_t i = 0; i < run.skipped.size() && i < 5; ++i)
            lines << u"line "_qs + QString::number(run.skipped[i].line) + u" ("_qs + run.skipped[i].reason +
                         u")"_qs;
        text += lines.join(u", "_qs);
        if (run.skippedCount > 5) text += u", \u2026"_qs;
        notes << text + u'.';
    }
    noteLabel->setText(notes.join(u' '));
}

void RunsWindow::showFigures()
{
    const JournalRun* run = shownRun();
    const MeasureMode mode = run ? run->mode : MeasureMode::Ph;
    const std::array<RunStatistics, 2> stats{
        run ? runStatistics(run->rows) : RunStatistics{},
        run ? spanStatistics(run->rows, chart->viewFrom(), chart->viewTo()) : RunStatistics{}};
    for (std::size_t c = 0; c < 2; ++c) {
        const auto texts = figureTexts(stats[c], mode);
        for (std::size_t r = 0; r < texts.size(); ++r) {
            QLabel* label = figures_[c][r];
            label->setText(run ? texts[r] : QString());
            label->setAccessibleDescription(label->text());
        }
    }
}

QString RunsWindow::figure(int column, int row) const
{
    return figures_.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row))->text();
}

void RunsWindow::poll()
{
    const QString live = livePath();
    const QString device = liveDevice_ ? liveDevice_() : QString();
    if (live != lastLive_) {
        // A new run began: it goes on top, and into view when the run before was
        // followed there or nothing was.
        const bool follow = (!reader_ && !loading()) || (!shownPath_.isEmpty() && shownPath_ == lastLive_);
        refresh();
        const int row = model->rowOf(live);
        if (follow && row >= 0) {
            const QSignalBlocker quiet(list->selectionModel());
            list->selectRow(row);
            load(live, false);
            return;
        }
    } else if (!live.isEmpty()) {
        model->setLive(live, device);
        if (!model->updateLive()) refresh();
    }
    if (!reader_ || loading()) return;
    const bool wasLive = shownPath_ == live;
    if (!reader_->readMore()) {
        // The file went away or turned into something else: what was read stays in view.
        noteLabel->setText(QDir::toNativeSeparators(shownPath_) + u" cannot be read any more: "_qs +
                           reader_->error() + u'.');
        return;
    }
    if (!reader_->grew()) return;
    const RunRows& rows = reader_->run().rows;
    if (rows.size() < 1000) gap_ = gapThreshold(typicalStep(rows));
    chart->runGrew(gap_);
    titleLabel->setText(QFileInfo(shownPath_).fileName() + u" \u2014 "_qs +
                        runtext::unit(reader_->run().mode) + u", "_qs + QString::number(rows.size()) +
                        u" readings"_qs + (wasLive ? u", running"_qs : QString()));
    showNote();
    showFigures();
}

void RunsWindow::exportRun()
{
    if (!reader_ || loading() || export_) return;
    const QString preset =
        QDir(documentsFolder()).filePath(QFileInfo(shownPath_).completeBaseName() + u".xlsx"_qs);
    const std::optional<QString> chosen =
        dialogs_.saveFile(u"Export the run"_qs, preset, u"Excel workbook (*.xlsx);;CSV file (*.csv)"_qs);
    if (!chosen || !reader_) {
        statusLabel->setText(u"Export cancelled: nothing was saved."_qs);
        return;
    }
    const QString path = *chosen;
    // A copy, so the live run can grow meanwhile; written off the window's thread.
    auto snapshot = std::make_shared<const JournalRun>(reader_->run());
    auto result = std::make_shared<std::optional<Error>>();
    auto progress = std::make_shared<runexport::Progress>();
    export_ = progress;
    exportRows_ = static_cast<std::int64_t>(snapshot->rows.size());
    exportPath_ = QDir::toNativeSeparators(path);
    exportButton->setEnabled(false);
    exportProgress->setRange(0, 1000);
    exportProgress->setValue(0);
    exportProgress->show();
    cancelExportButton->setEnabled(true);
    cancelExportButton->show();
    showExportProgress();
    exportShown_.start();
    QThread* thread = QThread::create(
        [snapshot, path, result, progress] { *result = runexport::save(*snapshot, path, progress.get()); });
    threads_.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread, result, progress] {
        std::erase(threads_, thread);
        thread->deleteLater();
        export_.reset();
        exportShown_.stop();
        exportProgress->hide();
        cancelExportButton->hide();
        exportButton->setEnabled(reader_ != nullptr);
        if (*result && progress->cancel) {
            // Whatever else went wrong, the operator asked for no file, and there is none.
            statusLabel->setText(u"Export cancelled: nothing was saved."_qs);
        } else if (*result) {
            statusLabel->setText(u"Not saved: "_qs + (*result)->reason + u'.');
            dialogs_.message(u"The run could not be exported: "_qs + (*result)->reason +
                             u".\nNothing was saved as "_qs + exportPath_ + u'.');
        } else {
            statusLabel->setText(u"Saved: "_qs + exportPath_);
        }
        Q_EMIT exportDone();
    });
    thread->start(QThread::LowPriority);
}

void RunsWindow::cancelExport()
{
    if (!export_ || export_->cancel) return;
    export_->cancel = true;
    cancelExportButton->setEnabled(false);
    statusLabel->setText(u"Cancelling the export to "_qs + exportPath_ + u"\u2026"_qs);
}

void RunsWindow::showExportProgress()
{
    if (!export_ || export_->cancel) return;
    const std::int64_t done = export_->rows.load(std::memory_order_relaxed);
    const int permille = exportRows_ > 0 ? static_cast<int>(done * 1000 / exportRows_) : 0;
    exportProgress->setValue(permille);
    statusLabel->setText(u"Saving "_qs + exportPath_ + u"\u2026 "_qs + QString::number(done) + u" of "_qs +
                         QString::number(exportRows_) + u" readings"_qs);
}

void RunsWindow::hideEvent(QHideEvent* event)
{
    poll_.stop();
    QWidget::hideEvent(event);
}

void RunsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    guarded("Runs window", [this] {
        refresh();
        if (!reader_ && !loading() && model->rowCount() > 0) {
            list->selectRow(0);
            openRow(0);
        }
    });
    poll_.start();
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
