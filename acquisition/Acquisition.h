#pragma once
// The once-a-second acquisition cycle: counts ticks against the sampling
// interval and, on a sampling moment, takes the port's newest frame, decodes
// it, restarts the run on a change of measuring mode, logs the reading and
// tells the observers (the chart, then the journal) in that order.

#include <vector>

class ReadingLog;
class RunObserver;
class SerialPort;
struct Reading;
struct WindowState;

class Acquisition {
public:
    Acquisition(WindowState& state, SerialPort& port, ReadingLog& log);

    // Observers are told in the order they were added.
    void addObserver(RunObserver& observer) { observers_.push_back(&observer); }
    // Tells the observers that a run has begun (start-up's run).
    void announceRun();

    // One tick of the timer.
    void tick();

private:
    void resetRun();
    template <typename Event>
    void tell(const char* what, Event event);

    WindowState& state_;
    SerialPort& port_;
    ReadingLog& log_;
    std::vector<RunObserver*> observers_;
};

// Overwrites the decoded fields of the window state; a pH frame leaves mvValue
// as it was, a mV frame leaves phValue.
void applyReading(WindowState& state, const Reading& reading);
