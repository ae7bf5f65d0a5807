#pragma once
// The logging path under the window: the meter's port and its troubles, the
// acquisition cycle, the reading log, the run journal, the silence watch, the
// sampling interval, and the run's record beside its readings: its details and
// limits, and its events (start, port and interval changes, the device and the
// frames lost and back, readings outside the limits). It needs no widget: the
// window's handlers call into it, and the tests and benchmarks drive it as the
// window does.

#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/PortSilence.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/RunDetails.h"
#include "acquisition/RunEvent.h"
#include "acquisition/RunJournal.h"
#include "acquisition/RunObserver.h"
#include "acquisition/TickCounter.h"
#include "base/Dialogs.h"
#include "base/WindowState.h"
#include "meter/SerialPort.h"

#include <QObject>
#include <QString>

class Clock;

class Logger : public QObject, private RunObserver {
    Q_OBJECT
public:
    Logger(const Clock& clock, Dialogs& dialogs, QObject* parent = nullptr);
    // The run's end, and the journal's last try at rows the disk refused (finish()).
    ~Logger() override;

    // Told of the run in the order added, before the journal is.
    void addObserver(RunObserver& observer) { acquisition_.addObserver(observer); }
    // Told of the run once the journal has it.
    void addFollower(RunObserver& follower) { acquisition_.addFollower(follower); }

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
    // The operator chose COMn. Why it cannot be opened, when it cannot: the
    // link is then back on COM1 (told and retried when that fails too).
    std::optional<Error> choosePort(int n);
    // The sampling interval in seconds, as the operator entered it.
    void setInterval(double seconds);
    // The program is closing: the run's end, and one last try at the rows the
    // disk refused. Once only.
    void finish();

    // The current run's details. Changed ones are recorded, each with its
    // instant, never overwriting what was recorded before; a new run starts with
    // the sample, operator and calibration of the one before, and with no note
    // and no limits (its unit may differ).
    const RunDetails& details() const { return details_; }
    void setDetails(const RunDetails& details);
    // Something that happened to the run outside the logger (an export saved),
    // recorded with its instant.
    void record(RunEvent::Kind kind, const QString& details);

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
    // The run's details changed: set, or carried over into a new run.
    void detailsChanged();

private:
    // The operator learns that no readings can come, why, and what to do.
    void tellNoReadings();
    // The same for an open port from which no frame arrives.
    void tellSilence();
    // Once a tick: a port gone quiet is told, and the notice goes once frames arrive.
    void watchSilence(std::int64_t seconds);
    void showPortState();
    // The logger's own part of the run, told after the journal: the start and
    // the details carried into it, and the limits of each reading.
    void runStarted(const RunStart& start) override;
    void readingLogged(const LoggedReading& logged) override;
    // A reading outside the limits begins an excursion, one inside ends it.
    void watchLimits(const Reading& reading);
    // A limit in the run's unit: "7.40 pH".
    QString limitText(const std::optional<double>& limit) const;
    // "COM1 (/dev/ttyUSB0)", with why it is not open when it is not.
    QString portText() const;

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
    RunDetails details_;
    bool outside_ = false;  // a reading outside the limits, and none inside since
    Notice outsideNotice_;
    bool finished_ = false;
};
