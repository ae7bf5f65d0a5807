#pragma once
// The once-a-second acquisition cycle: counts seconds against the sampling
// interval and, on a sampling moment, takes the port's newest frame, decodes it
// into the window state, restarts the run on a change of measuring mode, logs
// the reading and tells the observers (the chart, the journal, then the logger
// that keeps the run's events) in that order.

#include <QDateTime>

#include <cstdint>
#include <vector>

class Clock;
class ReadingLog;
class RunObserver;
class SerialPort;
struct Reading;
struct RunEvent;
struct WindowState;

class Acquisition {
public:
    // `journal` is told of everything after the other observers, and `keeper`
    // (who keeps the run's events) after the journal.
    Acquisition(WindowState& state, SerialPort& port, ReadingLog& log, const Clock& clock,
                RunObserver& journal, RunObserver& keeper);

    // Observers are told in the order they were added, then the journal and the
    // keeper, then the followers: they learn of what the journal already has.
    void addObserver(RunObserver& observer) { observers_.push_back(&observer); }
    void addFollower(RunObserver& follower) { followers_.push_back(&follower); }
    // Tells the observers of something else that happened to the run.
    void record(const RunEvent& event);

    // Start-up's values of the cycle's fields: pH mode laid out, no tick counted, 5 s, row 1.
    void start();
    // Tells the observers that a run has begun at `at`.
    void announceRun(const QDateTime& at, bool modeChanged);

    // One tick that stands for `seconds` seconds (more than one when the timer came late).
    void tick(std::int64_t seconds = 1);
    // What a sampling moment does with the frame it decoded: into the window
    // state, a new run on a change of mode, the log's row, the observers told.
    // The tick calls it with the port's frame; tests with readings of their own.
    void log(const Reading& decoded);

private:
    void resetRun(const QDateTime& at);
    template <typename Event>
    void tell(const char* what, Event event);

    WindowState& state_;
    SerialPort& port_;
    ReadingLog& log_;
    const Clock& clock_;
    RunObserver& journal_;
    RunObserver& keeper_;
    std::vector<RunObserver*> observers_;
    std::vector<RunObserver*> followers_;
};

// Overwrites the decoded fields of the window state; a pH frame leaves mvValue
// as it was, a mV frame leaves phValue.
void applyReading(WindowState& state, const Reading& reading);
// The reading the window state's decoded fields hold.
Reading stateReading(const WindowState& state);
