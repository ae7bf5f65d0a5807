#pragma once
// The real window as a test runs it: a fake clock, recording dialogs, a meter
// on a pseudo-terminal as COM1 (the other ports lead nowhere), started up, and
// the test as its timer. For checking a test's own stand-in against the program.

#include "meter/Frame.h"
#include "shell/Form1.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"
#include "support/RecordingDialogs.h"

#include <optional>

class MeterWindow {
public:
    explicit MeterWindow(const QDateTime& start);

    // One tick at the given time; with a reading, the meter sends its frame first.
    void tickAt(const QDateTime& at, const std::optional<Reading>& reading = std::nullopt);

    ComDevices devices;
    Pty meter;
    FakeClock clock;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    Form1 form{clock, dialogs, viewer};
    Form1Probe ui{form};
};
