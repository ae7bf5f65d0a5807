#pragma once
// Told of what the acquisition does, in the order it does it: the chart and the
// journal follow the run through it. A failure of one observer is reported and
// costs neither the reading nor the others.

#include <cstdint>

struct Reading;

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Every tick, before the port is looked at.
    virtual void tickStarted() {}
    // A change of measuring mode ends the run: its readings are still in the log.
    virtual void runEnding() {}
    // A new run begins (start-up or a change of measuring mode); the log is laid out.
    virtual void runStarted() {}
    // Row `row` of the log has just been given `reading`.
    virtual void readingLogged(std::int64_t row, const Reading& reading) = 0;
};
