#pragma once
// Told of every run the acquisition starts and every row it logs.

#include <cstdint>

class RunListener {
public:
    virtual ~RunListener() = default;
    // The run is about to end (a change of measuring mode): its rows are still in the log.
    virtual void runEnding() = 0;
    // A new run begins (start-up or a change of measuring mode); the log is laid out.
    virtual void runStarted() = 0;
    // Row `row` of the log has just been written.
    virtual void rowLogged(std::int64_t row) = 0;
};
