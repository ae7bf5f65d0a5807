#pragma once
// The logging path under the window: the meter's port and its troubles, the
// acquisition cycle, the reading log, the run journal, the silence watch and
// the sampling interval. It needs no widget: the window's handlers call into
// it, and the tests and benchmarks drive it as the window does.

#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/PortSilence.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunJournal.h"
#include "acquisition/TickCounter.h"
#include "base/WindowState.h"
#include "meter/SerialPort.h"

#include <QObject>
#include <QString>

class Clock;
class Dialogs;
class RunObserver;

class Logger : public QObject {
    Q_OBJECT
public:
    Logger(const Clock& clock, Dialogs& dialogs, QObject* parent = nullptr);
    // The journal's last try at rows the disk refused (finish()).
    ~Logger() override;

    // Told of the run in the order added, before the journal is.
    void addObserver(RunObserver& observer) { acquisition_.addObserver(observer); }

    // Start-up: the window state's start values, the log laid out for pH mode,
    // COM1 opened (a port that cannot be read is told, and tried every tick),
    // and the run announced.
    void start();
    // A firing of the window's one-second timer. One that comes late counts
    // every whole second that went by, so the sampling moments stay in place.
    void tick();
    // What a sampling moment does with a decoded frame (see Acquisition::log).
    void log(const Reading& decoded) { acquisition_.log(decoded); }
    // The timer was stopped and is started again.
    void timerRestarted() { ticks_.restart(); }
    // The operator chose COMn. False when it cannot be opened: the link is then
    // back on COM1 (told and retried when that fails too).
    bool choosePort(int n);
    // The sampling interval in seconds, as the operator entered it.
    void setInterval(double seconds);
    // The program is closing: one last try at the rows the disk refused.
    void finish() { journal_.finish(); }

    WindowState& state() { return state_; }
    const WindowState& state() const { return state_; }
    LogGrid& grid() { return grid_; }
    const LogGrid& grid() const { return grid_; }
    SerialPort& port() { return port_; }
    const SerialPort& port() const { return port_; }
    const RunJournal& journal() const { return journal_; }
    // The current port's device for the operator: its path or name, or "no device".
    QString portDevice() const;
    // "COM1: /dev/ttyUSB0, open": the port as its box's tooltip tells it.
    QString portState() const;

Q_SIGNALS:
    // portState() changed.
    void portStateChanged();

private:
    // The operator learns that no readings can come, why, and what to do.
    void tellNoReadings();
    // The same for an open port from which no frame arrives.
    void tellSilence();
    // Once a tick: a port gone quiet is told, and the notice goes once frames arrive.
    void watchSilence(std::int64_t seconds);
    void showPortState();

    const Clock& clock_;
    Dialogs& dialogs_;
    WindowState state_;
    LogGrid grid_;
    SerialPort port_;
    ReadingLog log_;
    RunJournal journal_;
    Acquisition acquisition_;
    PortSilence silence_;
    TickCounter ticks_;
    QString shownState_;
};
