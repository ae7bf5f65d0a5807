#pragma once
// A run logged by the real logger from a meter on a pseudo-terminal behind a
// device link, into the data folder the test set: its journal and its events
// file exactly as the program writes them, its clock the test's. The cable can
// be pulled and plugged back in.

#include "acquisition/Logger.h"
#include "support/ComDevices.h"
#include "support/DeviceLink.h"
#include "support/FakeClock.h"
#include "support/Pty.h"
#include "support/RecordingDialogs.h"
#include "support/ScopedEnv.h"

#include <memory>

// The meter sends `frame`, and it has reached the program's side of the line.
void sendFrame(Pty& meter, const char* frame);

class RecordedRun {
public:
    // The logger started on COM1, the operator logged in as "lab", on 2026-12-24 at 14:05.
    RecordedRun();

    // One second; with a frame, the meter sends it first and it is logged.
    void tick(const char* frame = nullptr);
    void every(int seconds, const char* frame);
    // The cable comes out (the device's name goes), and goes back in on a line of its own.
    void pullCable();
    void plugBack();
    // Exit: the run's end, and its journal's path.
    QString finish();

    ComDevices devices;
    ScopedEnv login{"USERNAME", QByteArray("lab")};
    DeviceLink link;
    std::unique_ptr<Pty> meter = std::make_unique<Pty>();
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 0))};
    RecordingDialogs dialogs;
    std::unique_ptr<Logger> logger;
};
