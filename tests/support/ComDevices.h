#pragma once
// Names the devices behind COM1..COM9 for one test. Until set(), every COMn
// leads to a path that does not exist, so no test reaches the machine's own
// serial ports; the variables are put back as they were afterwards.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class ComDevices {
public:
    static constexpr int count = 9;

    ComDevices();
    ~ComDevices();
    ComDevices(const ComDevices&) = delete;
    ComDevices& operator=(const ComDevices&) = delete;

    void set(int n, const QString& path);
    // COMn falls back to the platform's own device: only for tests that never open it.
    void unset(int n);
    // Where COMn leads until set().
    static QString absentPath(int n);

private:
    std::array<std::optional<QByteArray>, count> saved_;
};
