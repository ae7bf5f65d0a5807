#pragma once
// The one window: the trend chart, the reading log, the interval boxes, the port
// list and the Export and Exit buttons, with a handler per event. The handlers
// are thin: they call into the subsystems in the order the program's design gives.

#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/PortSilence.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunJournal.h"
#include "base/WindowState.h"
#include "chart/TrendChart.h"
#include "export/SpreadsheetExport.h"
#include "meter/SerialPort.h"

#include <QTimer>
#include <QWidget>

#include <array>

class ChartView;
class Clock;
class Dialogs;
class Viewer;
class LogGridView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RunsWindow;

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1(const Clock& clock, Dialogs& dialogs, Viewer& viewer, QWidget* parent = nullptr);
    ~Form1() override;

    // Handlers, one per event.
    void Form_Load();
    void Timer1_Timer();
    void Combo1_Click();
    void txtSqt_KeyDown(int Index, int KeyCode, Qt::KeyboardModifiers Shift);
    void Command1_Click();
    void cmdExit_Click();

    // The Runs window beside this one, made at first use; `journal` opens in it when given.
    void openRuns(const QString& journal = {});
    RunsWindow* runsWindow() const { return runs_; }

    // Shared with the tests, which drive the window as the operator would.
    WindowState state;
    LogGrid grid;
    SerialPort MSComm1;
    QTimer Timer1;

    ChartView* Picture1 = nullptr;
    LogGridView* MSFlexGrid1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QLineEdit*, 3> txtSqt{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A journal file dropped on the window opens in the Runs window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    // The operator learns that no readings can come, why, and what to do.
    void tellNoReadings();
    // The same for an open port from which no frame arrives.
    void tellSilence();
    // Once a tick: a port gone quiet is told, and the notice goes once frames arrive.
    void watchSilence();
    // The port list names COMn's device and whether it is open.
    void showPortState();
    // The current port's device for the operator: its path, or "no device".
    QString portDevice() const;
    // "Runs…" and "Open the journal folder" at a point on the screen.
    void runsMenu(const QPoint& at);

    const Clock& clock_;
    Dialogs& dialogs_;
    Viewer& viewer_;
    ReadingLog log_;
    RunJournal journal_;
    TrendChart chart_;
    Acquisition acquisition_;
    SpreadsheetExport spreadsheet_;
    PortSilence silence_;
    RunsWindow* runs_ = nullptr;
};
