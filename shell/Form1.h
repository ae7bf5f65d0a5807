#pragma once
// The one window: the trend chart, the reading log, the interval boxes, the port
// list and the Export and Exit buttons, with a handler per event. The handlers
// are thin: they call into the logger and the chart in the order the program's
// design gives.

#include "acquisition/Logger.h"
#include "base/LayoutScale.h"
#include "chart/TrendChart.h"
#include "export/SpreadsheetExport.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ChartView;
class Clock;
class Dialogs;
class Viewer;
class LogGridView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class RunDetailsWindow;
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

    // What the window shows and drives.
    Logger& logger() { return logger_; }
    const Logger& logger() const { return logger_; }

    // Where the window's design (895 x 847 pixels at the screen's scale, with
    // its frame) does not fit the screen's free area, it is drawn smaller by
    // the factor that fits (LayoutScale): the same layout, every control in
    // view. Start-up fits it to its screen and centres it there; from then on
    // it fits again once framed, and when its screen or the screen's free area
    // changes.
    void fitToScreen();

    // The window comes to the front, out of the taskbar if it was minimised.
    void comeForward();
    // The Runs window beside this one, made at first use; `journal` opens in it when given.
    // It is a window of its own (on Windows with its own button in the taskbar), no
    // child of this one, and goes when this one does.
    void openRuns(const QString& journal = {});
    RunsWindow* runsWindow() const { return runs_.get(); }
    // The dialogs of the Runs window, in front of it; `belongTo` is told the window
    // once it is made. Without, the Runs window shows this window's dialogs.
    void setRunsDialogs(Dialogs& dialogs, std::function<void(QWidget* window)> belongTo = {});
    // The Run details window of the run being logged, made at first use.
    void openDetails();
    RunDetailsWindow* detailsWindow() const { return details_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A journal file dropped on the window opens in the Runs window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The tests drive the window's controls and timer as the operator would.
    friend struct Form1Probe;

    void buildControls();
    // fitToScreen() for a given free area and frame.
    void fitTo(const QRect& available, const QMargins& frame);
    // Every control's place and font from the design, at scale_.
    void layOut();
    // The frame the window system puts around the window.
    QMargins frameAround() const;
    // The interval boxes show the interval in use again: typed text not
    // confirmed with Enter gives way to it once the focus leaves the boxes.
    void showIntervalInUse();
    bool leavesIntervalBoxes(Qt::FocusReason reason) const;
    // "Runs…", "Run details…" and "Open the journal folder" at a point on the screen.
    void runsMenu(const QPoint& at);
    // A window of its own beside this one, and shown in front.
    void placeBeside(QWidget* window) const;
    static void bringForward(QWidget* window);
    // The export's progress beside the window, with its Cancel, while a long one runs.
    void showExportProgress();

    const Clock& clock_;
    Dialogs& dialogs_;
    Viewer& viewer_;
    Logger logger_;

    LayoutScale scale_;
    bool followsScreen_ = false;
    bool watchedScreen_ = false;

    QTimer Timer1;
    ChartView* Picture1 = nullptr;
    LogGridView* MSFlexGrid1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QLineEdit*, 3> txtSqt{};
    std::array<QString, 3> intervalInUse_{u"0"_qs, u"0"_qs, u"5"_qs};  // the boxes' texts of the last Enter
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdExit = nullptr;

    TrendChart chart_;
    // Tells the Runs window of the live run, once the journal has each reading.
    class LiveFeed final : public RunObserver {
    public:
        explicit LiveFeed(Form1& form) : form_(form) {}
        void runStarted(const RunStart&) override;
        void readingLogged(const LoggedReading& logged) override;

    private:
        Form1& form_;
    };
    LiveFeed liveFeed_{*this};
    SpreadsheetExport spreadsheet_;
    QProgressDialog* exportProgress_ = nullptr;  // made when an export first takes a while
    QTimer exportShown_;
    std::unique_ptr<RunsWindow> runs_;
    Dialogs* runsDialogs_ = nullptr;
    std::function<void(QWidget*)> runsDialogsBelongTo_;
    RunDetailsWindow* details_ = nullptr;
};
