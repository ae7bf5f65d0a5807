#include "shell/Form1.h"

#include "acquisition/IntervalEntry.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/LogGridView.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "base/Twips.h"
#include "base/Typeface.h"
#include "base/Viewer.h"
#include "chart/ChartView.h"
#include "shell/RunDetailsWindow.h"
#include "viewer/RunsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int enterKey = 13;
// The client area's design, in twips.
constexpr int formWidth = 13425;
constexpr int formHeight = 12705;
const QString portMessage = u"The commport number isn't valid,please select again!"_qs;

}  // namespace

Form1::Form1(const Clock& clock, Dialogs& dialogs, Viewer& viewer, QWidget* parent)
    : QWidget(parent),
      clock_(clock),
      dialogs_(dialogs),
      viewer_(viewer),
      logger_(clock, dialogs),
      Picture1(new ChartView(this)),
      chart_(logger_.state(), logger_.grid(), clock, *Picture1),
      spreadsheet_(logger_.state(), logger_.grid(), clock, dialogs, viewer)
{
    logger_.addObserver(chart_);
    logger_.addFollower(liveFeed_);
    connect(&spreadsheet_, &SpreadsheetExport::started, this, [this] {
        if (exportProgress_) exportProgress_->reset();  // its wait before it shows starts again
        exportShown_.start();
        showExportProgress();
    });
    connect(&spreadsheet_, &SpreadsheetExport::saved, this, [this](const QString& path) {
        logger_.record(RunEvent::Kind::ExportSaved, QDir::toNativeSeparators(path));
    });
    connect(&spreadsheet_, &SpreadsheetExport::finished, this, [this](const std::optional<QString>& failure) {
        exportShown_.stop();
        if (exportProgress_) exportProgress_->hide();
        if (failure) dialogs_.message(*failure);
    });
    exportShown_.setInterval(100);
    connect(&exportShown_, &QTimer::timeout, this, &Form1::showExportProgress);
    setObjectName(u"Form1"_qs);
    setWindowTitle(u"Korvan PC-Link"_qs);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildControls();

    Timer1.setInterval(1000);
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // The port box names COMn's device and whether it is open.
    connect(&logger_, &Logger::portStateChanged, this, [this] {
        const QString text = logger_.portState();
        Combo1->setToolTip(text);
        Combo1->setAccessibleDescription(text);
    });
    Timer1.start();  // enabled from the window's creation

    // The Runs window: Ctrl+R, the log's and the chart's menu, a dropped journal;
    // the Run details: Ctrl+D and the same menu.
    auto* runsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(runsKey, &QShortcut::activated, this, [this] { openRuns(); });
    auto* detailsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    connect(detailsKey, &QShortcut::activated, this, [this] { openDetails(); });
    for (QWidget* w : {static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(Picture1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { runsMenu(w->mapToGlobal(at)); });
    }
    setAcceptDrops(true);
}

Form1::~Form1() = default;

void Form1::setRunsDialogs(Dialogs& dialogs, std::function<void(QWidget* window)> belongTo)
{
    runsDialogs_ = &dialogs;
    runsDialogsBelongTo_ = std::move(belongTo);
}

void Form1::buildControls()
{
    Picture1->setObjectName(u"Picture1"_qs);
    Picture1->setFocusPolicy(Qt::NoFocus);

    MSFlexGrid1 = new LogGridView(logger_.grid(), this);
    MSFlexGrid1->setObjectName(u"MSFlexGrid1"_qs);
    MSFlexGrid1->setAccessibleName(u"Reading log"_qs);

    Frame2 = new QGroupBox(u"Set Timer"_qs, this);
    Frame2->setObjectName(u"Frame2"_qs);

    static constexpr std::array<const char16_t*, 3> boxText{u"0", u"0", u"5"};
    static constexpr std::array<const char16_t*, 3> boxName{u"Interval hours", u"Interval minutes",
                                                            u"Interval seconds"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(QString::fromUtf16(boxText[i]), Frame2);
        box->setObjectName(u"txtSqt"_qs + QString::number(i));
        box->setAccessibleName(QString::fromUtf16(boxName[i]));
        box->installEventFilter(this);
        txtSqt[i] = box;
    }
    Label1 = new QLabel(u":"_qs, Frame2);
    Label1->setObjectName(u"Label1"_qs);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2 = new QLabel(u":"_qs, Frame2);
    Label2->setObjectName(u"Label2"_qs);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_qs);
    Combo1->setAccessibleName(u"Serial port"_qs);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    // Only choosing an entry from the list moves the link: a name typed into the
    // edit field and confirmed would otherwise count as choosing it.
    disconnect(Combo1->lineEdit(), &QLineEdit::editingFinished, Combo1, nullptr);
    for (int n = 1; n <= 9; ++n) Combo1->addItem(u"COM"_qs + QString::number(n));
    Combo1->setCurrentIndex(0);
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    // A wheel or arrow key over the closed list would choose for the operator.
    Combo1->installEventFilter(this);

    Command1 = new QPushButton(u"Export"_qs, this);
    Command1->setObjectName(u"Command1"_qs);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    cmdExit = new QPushButton(u"Exit"_qs, this);
    cmdExit->setObjectName(u"cmdExit"_qs);
    connect(cmdExit, &QPushButton::clicked, this, &Form1::cmdExit_Click);

    // Focus order: log, hours, minutes, seconds, Exit, port list, Export.
    setTabOrder(MSFlexGrid1, txtSqt[0]);
    setTabOrder(txtSqt[0], txtSqt[1]);
    setTabOrder(txtSqt[1], txtSqt[2]);
    setTabOrder(txtSqt[2], cmdExit);
    setTabOrder(cmdExit, Combo1);
    setTabOrder(Combo1, Command1);
    layOut();
}

void Form1::layOut()
{
    // The design in twips and points, drawn at the window's scale. The buttons
    // and the port list take the window's font.
    const LayoutScale& k = scale_;
    setFixedSize(k.pixels(formWidth), k.pixels(formHeight));
    setFont(arial(k.points(15.75)));
    Picture1->setScale(k);
    Picture1->setGeometry(k.rect(240, 120, 13005, 9285));
    Picture1->setFont(arial(k.points(9)));
    MSFlexGrid1->setScale(k);
    MSFlexGrid1->setFont(arial(k.points(10.5)));
    MSFlexGrid1->setGeometry(k.rect(240, 9480, 7695, 3015));
    Frame2->setFont(arial(k.points(9)));
    Frame2->setGeometry(k.rect(8760, 9840, 2415, 735));
    static constexpr std::array<std::array<int, 4>, 3> boxGeometry{
        {{120, 240, 495, 375}, {840, 240, 615, 375}, {1680, 240, 615, 375}}};
    for (std::size_t i = 0; i < txtSqt.size(); ++i) {
        const auto& g = boxGeometry[i];
        txtSqt[i]->setFont(arial(k.points(14.25)));
        txtSqt[i]->setGeometry(k.rect(g[0], g[1], g[2], g[3]));
    }
    Label1->setFont(arial(k.points(15.75), true));
    Label1->setGeometry(k.rect(600, 240, 180, 315));
    Label2->setFont(arial(k.points(15.75), true));
    Label2->setGeometry(k.rect(1440, 240, 180, 315));
    Combo1->setGeometry(k.rect(11520, 10080, 1455, 480));
    Command1->setGeometry(k.rect(8760, 11280, 1935, 615));
    cmdExit->setGeometry(k.rect(10800, 11280, 1935, 615));
}

void Form1::fitTo(const QRect& available, const QMargins& frame)
{
    const LayoutScale fitting = LayoutScale::toFit(QSize(twipsToPixels(formWidth), twipsToPixels(formHeight)),
                                                   frame, available.size());
    if (fitting == scale_) return;
    scale_ = fitting;
    layOut();
    guarded("Replot_Log", [this] { chart_.Replot_Log(); });
}

QMargins Form1::frameAround() const
{
    // Known once the window system has framed the shown window; before, what
    // a desktop's title bar and borders commonly take.
    if (const QWindow* window = windowHandle(); window && isVisible() && !window->frameMargins().isNull())
        return window->frameMargins();
    return {8, 32, 8, 8};
}

void Form1::fitToScreen()
{
    followsScreen_ = true;
    const QScreen* on = screen();
    if (!on) return;
    const QRect area = on->availableGeometry();
    const LayoutScale before = scale_;
    fitTo(area, frameAround());
    if (!isVisible()) {
        // Centred; a window shrunk to fit is centred with its frame, title bar and all.
        const QMargins frame = scale_.factor() < 1 ? frameAround() : QMargins();
        const QRect outer(QPoint(), size().grownBy(frame));
        move(area.center() - outer.center() + QPoint(frame.left(), frame.top()));
    } else if (scale_ != before && !area.contains(frameGeometry())) {
        const QRect frame = frameGeometry();
        const QPoint inside(
            std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
            std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
        move(pos() + inside - frame.topLeft());
    }
}

bool Form1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Once framed (the frame is known by the time the window is first
    // activated), on another screen, or with the screen's free area changed,
    // the window fits it again.
    const auto type = event->type();
    if (followsScreen_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::WindowActivate)) {
        if (QWindow* window = windowHandle(); window && !watchedScreen_) {
            watchedScreen_ = true;
            connect(window, &QWindow::screenChanged, this, [this](QScreen* to) {
                if (to)
                    connect(to, &QScreen::availableGeometryChanged, this, &Form1::fitToScreen,
                            Qt::UniqueConnection);
                fitToScreen();
            });
            if (QScreen* on = window->screen())
                connect(on, &QScreen::availableGeometryChanged, this, &Form1::fitToScreen,
                        Qt::UniqueConnection);
        }
        fitToScreen();
    }
    return handled;
}

void Form1::Form_Load()
{
    // The state's start values, the log laid out for pH mode, COM1 opened;
    // the chart takes the load time as its origin and draws its labels.
    guarded("Form_Load", [this] { logger_.start(); });
}

void Form1::Timer1_Timer()
{
    guarded("Timer1_Timer", [this] { logger_.tick(); });
}

void Form1::Combo1_Click()
{
    Timer1.stop();
    bool invalid = false;
    guarded("Combo1_Click", [this, &invalid] {
        // The port number is the digit after "COM" of the chosen entry.
        const QString text = Combo1->currentText();
        const int n = text.size() >= 4 ? text.at(3).digitValue() : 1;
        // Back on COM1 before the message waits for the operator, so the tick
        // runs while it is up.
        invalid = logger_.choosePort(n).has_value();
        if (invalid) {
            Combo1->setCurrentIndex(0);
            Combo1->setEditText(u"COM1"_qs);
        }
    });
    logger_.timerRestarted();
    Timer1.start();
    if (invalid) dialogs_.message(portMessage);
}

void Form1::txtSqt_KeyDown(int /*Index*/, int KeyCode, Qt::KeyboardModifiers /*Shift*/)
{
    if (KeyCode != enterKey) return;
    guarded("txtSqt_KeyDown", [this] {
        const auto interval = intervalFromBoxes(txtSqt[0]->text(), txtSqt[1]->text(), txtSqt[2]->text());
        if (!interval) return;  // a box that is not a number leaves everything as it was
        // A negative total is taken as the 1 s the boxes then show: one
        // interval before now, where a new run's chart begins, must not lie
        // in the future.
        logger_.setInterval(*interval < 0 ? 1 : *interval);
        if (*interval < 1) {
            txtSqt[0]->setText(u"0"_qs);
            txtSqt[1]->setText(u"0"_qs);
            txtSqt[2]->setText(u"1"_qs);
        }
        for (std::size_t i = 0; i < txtSqt.size(); ++i) intervalInUse_[i] = txtSqt[i]->text();
    });
}

void Form1::showIntervalInUse()
{
    for (std::size_t i = 0; i < txtSqt.size(); ++i) txtSqt[i]->setText(intervalInUse_[i]);
}

bool Form1::leavesIntervalBoxes(Qt::FocusReason reason) const
{
    // A box's own menu, and a notice of this program that takes the keyboard
    // for a moment, give the focus back to the box with what was typed.
    if (reason == Qt::PopupFocusReason) return false;
    if (reason == Qt::ActiveWindowFocusReason && QApplication::activeWindow() &&
        QApplication::activeWindow() != this)
        return false;
    // Hours, minutes and seconds are typed one box after the other.
    const QWidget* next = QApplication::focusWidget();
    return std::find(txtSqt.begin(), txtSqt.end(), next) == txtSqt.end();
}

void Form1::Command1_Click()
{
    if (!spreadsheet_.hasReadings()) return;  // nothing logged yet: the click does nothing
    // The tick goes on while the save dialog is open, so no reading is lost
    // however long the operator takes; the export copies the log as it stands
    // when the path is confirmed, and writes the copy off the window's thread.
    // One export at a time: a click meanwhile brings the one under way forward.
    guarded("Command1_Click", [this] {
        if (!spreadsheet_.busy()) return spreadsheet_.run();
        if (exportProgress_ && exportProgress_->isVisible()) exportProgress_->raise();
    });
}

void Form1::showExportProgress()
{
    const std::int64_t total = spreadsheet_.rowsToWrite();
    if (total <= 0) return;
    if (!exportProgress_) {
        exportProgress_ = new QProgressDialog(this);
        exportProgress_->setObjectName(u"exportProgress"_qs);
        exportProgress_->setAccessibleName(u"Export progress"_qs);
        exportProgress_->setWindowTitle(QApplication::applicationName());
        exportProgress_->setWindowModality(Qt::NonModal);
        exportProgress_->setAutoReset(false);
        exportProgress_->setAutoClose(false);
        // Shown only when the export takes a while; a short one comes and goes unseen.
        exportProgress_->setMinimumDuration(500);
        exportProgress_->setRange(0, 1000);
        connect(exportProgress_, &QProgressDialog::canceled, &spreadsheet_, &SpreadsheetExport::cancel);
    }
    const std::int64_t done = spreadsheet_.rowsWritten();
    exportProgress_->setLabelText(u"Exporting the log to "_qs +
                                  QDir::toNativeSeparators(spreadsheet_.target()) + u"\u2026\n"_qs +
                                  QString::number(done) + u" of "_qs + QString::number(total) + u" rows"_qs);
    exportProgress_->setValue(static_cast<int>(done * 1000 / total));
}

void Form1::cmdExit_Click()
{
    close();
}

void Form1::placeBeside(QWidget* window) const
{
    // Beside this window where the screen has room, else within the screen's free area.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    const QRect frame = frameGeometry();
    if (screen.isValid() && frame.right() + window->width() <= screen.right())
        window->move(frame.right() + 1, frame.top());
    else if (screen.isValid())
        window->move(screen.topLeft());
}

void Form1::bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void Form1::comeForward()
{
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Form1::openRuns(const QString& journal)
{
    guarded("openRuns", [&] {
        if (!runs_) {
            // No parent: owned by no other window, its dialogs in front of it alone.
            runs_ = std::make_unique<RunsWindow>(runsDialogs_ ? *runsDialogs_ : dialogs_, viewer_);
            if (runsDialogsBelongTo_) runsDialogsBelongTo_(runs_.get());
            runs_->setClock(clock_);
            runs_->setLiveJournal(logger_.journal().path(), logger_.portDevice());
            placeBeside(runs_.get());
        }
        bringForward(runs_.get());
        if (!journal.isEmpty()) runs_->openJournal(journal);
    });
}

void Form1::openDetails()
{
    guarded("openDetails", [&] {
        if (!details_) {
            details_ = new RunDetailsWindow(logger_, this);
            placeBeside(details_);
        }
        bringForward(details_);
    });
}

void Form1::LiveFeed::runStarted(const RunStart&)
{
    // The run before is over; the new one has a journal from its first reading on.
    if (form_.runs_) form_.runs_->setLiveJournal({}, {});
}

void Form1::LiveFeed::readingLogged(const LoggedReading& logged)
{
    if (!form_.runs_) return;
    form_.runs_->setLiveJournal(form_.logger_.journal().path(), logged.device);
    form_.runs_->liveRowsAppended();
}

void Form1::runsMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setAccessibleName(u"Runs"_qs);
    menu.addAction(u"Runs\u2026"_qs, this, [this] { openRuns(); });
    menu.addAction(u"Run details\u2026"_qs, this, [this] { openDetails(); });
    menu.addAction(u"Open the journal folder"_qs, this, [this] {
        guarded("Open the journal folder", [this] {
            const QString folder = journal::folder();
            QDir().mkpath(folder);
            viewer_.show(folder, [form = QPointer<Form1>(this), folder](const Error& why) {
                if (form)
                    form->dialogs_.notify(u"Varnel cannot open the journal folder "_qs +
                                          QDir::toNativeSeparators(folder) + u": "_qs + why.reason + u"."_qs);
            });
        });
    });
    menu.exec(at);
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!RunsWindow::droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QString path = RunsWindow::droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openRuns(path);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Combo1 && event->type() == QEvent::Wheel) return true;  // nothing chosen by a wheel
    if (watched == Combo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            Combo1->showPopup();  // the keys choose within the opened list only
            return true;
        }
    }
    // Typed text that was not chosen from the list gives way to the port in use.
    if (watched == Combo1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        Combo1->setEditText(u"COM"_qs + QString::number(logger_.port().portNumber()));
    if (event->type() == QEvent::FocusOut &&
        std::find(txtSqt.begin(), txtSqt.end(), watched) != txtSqt.end() &&
        leavesIntervalBoxes(static_cast<QFocusEvent*>(event)->reason()))
        showIntervalInUse();
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 3; ++i) {
            if (watched != txtSqt[i]) continue;
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            txtSqt_KeyDown(i, enter ? enterKey : key->key(), key->modifiers());
        }
    }
    return QWidget::eventFilter(watched, event);  // the key goes on unchanged
}
