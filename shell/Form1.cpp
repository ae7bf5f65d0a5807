#include "shell/Form1.h"

#include "acquisition/IntervalEntry.h"
#include "acquisition/LogGridView.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "base/Twips.h"
#include "base/Typeface.h"
#include "base/Viewer.h"
#include "chart/ChartView.h"
#include "chart/ClockConversions.h"
#include "meter/MeasureMode.h"
#include "meter/PortNotice.h"
#include "viewer/RunsWindow.h"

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
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {
constexpr int enterKey = 13;
const QString portMessage = u"The commport number isn't valid,please select again!"_qs;

}  // namespace

Form1::Form1(const Clock& clock, Dialogs& dialogs, Viewer& viewer, QWidget* parent)
    : QWidget(parent),
      Picture1(new ChartView(this)),
      clock_(clock),
      dialogs_(dialogs),
      viewer_(viewer),
      log_(state, grid, clock),
      journal_(grid, state, clock, dialogs),
      chart_(state, grid, clock, *Picture1),
      acquisition_(state, MSComm1, log_),
      spreadsheet_(state, grid, clock, dialogs, viewer)
{
    acquisition_.addObserver(chart_);
    acquisition_.addObserver(journal_);
    journal_.setDeviceSource([this] { return portDevice(); });
    setObjectName(u"Form1"_qs);
    setWindowTitle(u"Korvan PC-Link"_qs);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(13425), twipsToPixels(12705));
    setFont(arial(15.75));
    buildControls();

    Timer1.setInterval(1000);
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // While the port cannot be read the operator must know, without anything
    // holding up the tick that keeps trying it; once it can, the notice goes.
    connect(&MSComm1, &SerialPort::deviceLost, this, &Form1::tellNoReadings);
    connect(&MSComm1, &SerialPort::troubleChanged, this, &Form1::tellNoReadings);
    connect(&MSComm1, &SerialPort::deviceRevived, this, [this] {
        dialogs_.closePortNotice();
        silence_.restart();
        showPortState();
    });
    Timer1.start();  // enabled from the window's creation

    // The Runs window: Ctrl+R, the log's and the chart's menu, a dropped journal.
    auto* runsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(runsKey, &QShortcut::activated, this, [this] { openRuns(); });
    for (QWidget* w : {static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(Picture1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { runsMenu(w->mapToGlobal(at)); });
    }
    setAcceptDrops(true);
}

Form1::~Form1()
{
    journal_.finish();
}

void Form1::buildControls()
{
    Picture1->setObjectName(u"Picture1"_qs);
    Picture1->setGeometry(twipsRect(240, 120, 13005, 9285));
    Picture1->setFont(arial(9));
    Picture1->setFocusPolicy(Qt::NoFocus);

    MSFlexGrid1 = new LogGridView(grid, this);
    MSFlexGrid1->setObjectName(u"MSFlexGrid1"_qs);
    MSFlexGrid1->setAccessibleName(u"Reading log"_qs);
    MSFlexGrid1->setFont(arial(10.5));
    MSFlexGrid1->setGeometry(twipsRect(240, 9480, 7695, 3015));

    Frame2 = new QGroupBox(u"Set Timer"_qs, this);
    Frame2->setObjectName(u"Frame2"_qs);
    Frame2->setFont(arial(9));
    Frame2->setGeometry(twipsRect(8760, 9840, 2415, 735));

    static constexpr std::array<std::array<int, 4>, 3> boxGeometry{
        {{120, 240, 495, 375}, {840, 240, 615, 375}, {1680, 240, 615, 375}}};
    static constexpr std::array<const char16_t*, 3> boxText{u"0", u"0", u"5"};
    static constexpr std::array<const char16_t*, 3> boxName{u"Interval hours", u"Interval minutes",
                                                            u"Interval seconds"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(QString::fromUtf16(boxText[i]), Frame2);
        box->setObjectName(u"txtSqt"_qs + QString::number(i));
        box->setAccessibleName(QString::fromUtf16(boxName[i]));
        box->setFont(arial(14.25));
        const auto& g = boxGeometry[i];
        box->setGeometry(twipsRect(g[0], g[1], g[2], g[3]));
        box->installEventFilter(this);
        txtSqt[i] = box;
    }
    Label1 = new QLabel(u":"_qs, Frame2);
    Label1->setObjectName(u"Label1"_qs);
    Label1->setFont(arial(15.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setGeometry(twipsRect(600, 240, 180, 315));
    Label2 = new QLabel(u":"_qs, Frame2);
    Label2->setObjectName(u"Label2"_qs);
    Label2->setFont(arial(15.75, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(twipsRect(1440, 240, 180, 315));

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
    Combo1->setGeometry(twipsRect(11520, 10080, 1455, 480));
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    // A wheel or arrow key over the closed list would choose for the operator.
    Combo1->installEventFilter(this);

    Command1 = new QPushButton(u"Export"_qs, this);
    Command1->setObjectName(u"Command1"_qs);
    Command1->setGeometry(twipsRect(8760, 11280, 1935, 615));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    cmdExit = new QPushButton(u"Exit"_qs, this);
    cmdExit->setObjectName(u"cmdExit"_qs);
    cmdExit->setGeometry(twipsRect(10800, 11280, 1935, 615));
    connect(cmdExit, &QPushButton::clicked, this, &Form1::cmdExit_Click);

    // Focus order: log, hours, minutes, seconds, Exit, port list, Export.
    setTabOrder(MSFlexGrid1, txtSqt[0]);
    setTabOrder(txtSqt[0], txtSqt[1]);
    setTabOrder(txtSqt[1], txtSqt[2]);
    setTabOrder(txtSqt[2], cmdExit);
    setTabOrder(cmdExit, Combo1);
    setTabOrder(Combo1, Command1);
}

void Form1::Form_Load()
{
    guarded("Form_Load", [this] {
        state.measureMode = phMode;
        state.lastMode = phMode;
        state.tickCount = 0;
        state.intervalSeconds = 5;
        state.sampleNo = 1;
        state.timeScale = 1;
        const QDateTime loaded = clock_.now();
        const QString loadTime = loaded.toString(u"HH:mm:ss");
        state.startSeconds = static_cast<std::int32_t>(Time_Long(loadTime));
        chart_.setRunStart(loaded);
        chart_.Draw_Scale(loadTime);
        log_.layOut();
        MSComm1.setPortNumber(1);
        // No meter yet, or another program has it: told, and tried every tick.
        if (!MSComm1.open()) tellNoReadings();
        showPortState();
        grid.setTopRow(1);
        acquisition_.announceRun();
    });
}

void Form1::Timer1_Timer()
{
    guarded("Timer1_Timer", [this] {
        acquisition_.tick();
        watchSilence();
        showPortState();
    });
}

void Form1::Combo1_Click()
{
    Timer1.stop();
    bool invalid = false;
    guarded("Combo1_Click", [this, &invalid] {
        // The port number is the digit after "COM" of the chosen entry.
        const QString text = Combo1->currentText();
        const int n = text.size() >= 4 ? text.at(3).digitValue() : 1;
        if (MSComm1.isOpen()) MSComm1.close();
        MSComm1.setPortNumber(n);
        silence_.restart();
        if (MSComm1.open()) {
            dialogs_.closePortNotice();
        } else {
            invalid = true;
            // Back on COM1 before the message waits for the operator, so the
            // tick runs while it is up. When COM1 fails too it is tried every
            // tick, as after start-up.
            MSComm1.setPortNumber(1);
            if (MSComm1.open())
                dialogs_.closePortNotice();
            else
                tellNoReadings();
            Combo1->setCurrentIndex(0);
            Combo1->setEditText(u"COM1"_qs);
        }
        showPortState();
    });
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
        state.intervalSeconds = *interval < 0 ? 1 : *interval;
        if (*interval < 1) {
            txtSqt[0]->setText(u"0"_qs);
            txtSqt[1]->setText(u"0"_qs);
            txtSqt[2]->setText(u"1"_qs);
        }
    });
}

void Form1::Command1_Click()
{
    if (!spreadsheet_.hasReadings()) return;  // nothing logged yet: the click does nothing
    // The tick goes on while the save dialog waits (in the dialog's own event
    // loop), so no reading is lost however long the operator takes; the
    // export copies the log as it stands when the path is confirmed, in one
    // go that no tick can enter.
    std::optional<QString> failure;
    guarded("Command1_Click", [&] { failure = spreadsheet_.run(); });
    if (failure) dialogs_.message(*failure);
}

void Form1::cmdExit_Click()
{
    close();
}

void Form1::openRuns(const QString& journal)
{
    guarded("openRuns", [&] {
        if (!runs_) {
            runs_ = new RunsWindow(dialogs_, viewer_, this);
            runs_->setLiveSource([this] { return journal_.path(); }, [this] { return portDevice(); });
            // Beside this window where the screen has room, else where the system puts it.
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
            const QRect frame = frameGeometry();
            if (screen.isValid() && frame.right() + runs_->width() <= screen.right())
                runs_->move(frame.right() + 1, frame.top());
        }
        runs_->show();
        runs_->raise();
        runs_->activateWindow();
        if (!journal.isEmpty()) runs_->openJournal(journal);
    });
}

void Form1::runsMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setAccessibleName(u"Runs"_qs);
    menu.addAction(u"Runs\u2026"_qs, this, [this] { openRuns(); });
    menu.addAction(u"Open the journal folder"_qs, this, [this] {
        guarded("Open the journal folder", [this] {
            QDir().mkpath(RunJournal::folder());
            viewer_.show(RunJournal::folder());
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

void Form1::tellNoReadings()
{
    dialogs_.portNotice(portnotice::noReadings(MSComm1));
    showPortState();
}

void Form1::tellSilence()
{
    dialogs_.portNotice(portnotice::silence(MSComm1, silence_.quietTicks()));
}

void Form1::watchSilence()
{
    switch (silence_.tick(MSComm1.framesReceived(), MSComm1.isOpen(), state.intervalSeconds)) {
        case PortSilence::Change::Began:
            if (MSComm1.stillThere()) tellSilence();
            break;
        case PortSilence::Change::Ended:
            dialogs_.closePortNotice();
            break;
        case PortSilence::Change::None:
            break;
    }
}

QString Form1::portDevice() const
{
    return MSComm1.device().isEmpty() ? u"no device"_qs : MSComm1.description();
}

void Form1::showPortState()
{
    const QString device = portDevice();
    const QString open = silence_.silent() ? u"open, nothing arrives"_qs : u"open"_qs;
    const QString text =
        u"COM%1: %2, %3"_qs.arg(MSComm1.portNumber()).arg(device, MSComm1.isOpen() ? open : u"closed"_qs);
    if (Combo1->toolTip() == text) return;
    Combo1->setToolTip(text);
    Combo1->setAccessibleDescription(text);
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
        Combo1->setEditText(u"COM"_qs + QString::number(MSComm1.portNumber()));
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
