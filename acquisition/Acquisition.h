#pragma once
// The once-a-second acquisition cycle: counts ticks against the sampling
// interval and, on a sampling moment, takes the port's text, decodes a frame,
// restarts the run on a change of measuring mode, logs and plots the reading.

#include <vector>

class ChartHooks;
class ReadingLog;
class RunListener;
class SerialPort;
struct Reading;
struct WindowState;

class Acquisition {
public:
    Acquisition(WindowState& state, SerialPort& port, ReadingLog& log, ChartHooks& chart);

    void addListener(RunListener& listener) { listeners_.push_back(&listener); }
    // Tells the listeners that a run has begun (start-up's run).
    void announceRun();

    // One tick of the timer.
    void tick();

private:
    void resetRun();

    WindowState& state_;
    SerialPort& port_;
    ReadingLog& log_;
    ChartHooks& chart_;
    std::vector<RunListener*> listeners_;
};

// Overwrites the decoded fields of the window state; a pH frame leaves mvValue
// as it was, a mV frame leaves phValue.
void applyReading(WindowState& state, const Reading& reading);
