#pragma once
// Linked into every test binary: opening one of the machine's own serial ports
// (/dev/ttyS<n>, on these machines the console), by its name or through links,
// is refused before it reaches the system, and fails the test that tried.

namespace machineportguard {

// True when path, followed through its links, names /dev/ttyS<digits>.
bool isMachinePort(const char* path);

// How many opens were refused so far.
int refused();

// While one lives, a refused open is only counted: for the guard's own tests.
class Expected {
public:
    Expected();
    ~Expected();
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;
};

}  // namespace machineportguard
