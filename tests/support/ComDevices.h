#pragma once
// Names the devices behind COM1..COM9 for one test. Until set(), every COMn
// leads to a path that does not exist, so no test reaches the machine's own
// serial ports; the variables are put back as they were afterwards.

#include "support/ScopedEnv.h"

#include <QString>

#include <memory>
#include <vector>

class ComDevices {
public:
    static constexpr int count = 9;

    ComDevices();
#ifdef Q_OS_WIN
    ~ComDevices();
#endif

    void set(int n, const QString& path);
    // COMn falls back to the platform's own device (under Wine: to none): only
    // for tests that never open it.
    void unset(int n);
    // Where COMn leads until set().
    static QString absentPath(int n);

private:
    std::vector<std::unique_ptr<ScopedEnv>> variables_;  // COMn at n - 1
};
