#pragma once
// Told of what the logger does, in the order it does it: the chart and the
// journal follow the run through it. Each event carries what its observers
// need; a failure of one observer is reported and costs neither the reading
// nor the others.

#include "meter/MeasureMode.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

struct Reading;
struct RunEvent;

// A run begins: at start-up, or with the first reading of another measuring mode.
struct RunStart {
    MeasureMode mode = MeasureMode::Ph;
    QDateTime at;              // start-up's time, or the time of the reading that changed the mode
    bool modeChanged = false;  // false for start-up's run
};

// A reading was logged: it is row `row` of the log, and came from `device`.
struct LoggedReading {
    std::int64_t row = 0;
    const Reading& reading;
    const QString& device;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Every tick, before the port is looked at.
    virtual void tickStarted() {}
    // A change of measuring mode ends the run of `rows` readings: they are still in the log.
    virtual void runEnding(std::int64_t /*rows*/) {}
    // A new run begins; the log is laid out for its mode.
    virtual void runStarted(const RunStart& /*start*/) {}
    virtual void readingLogged(const LoggedReading& logged) = 0;
    // Something else happened to the run.
    virtual void runEvent(const RunEvent& /*event*/) {}
};
