#pragma once
// What every benchmark program shares: a figure printed beside its same-run
// baseline and their ratio, the median time of a piece of work, the process's
// memory, and a child process per measurement so that no figure inherits
// another's memory.

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <string>

namespace bench {

// One line: what was measured, its value, the baseline's, value / baseline.
void figure(const std::string& what, double value, const std::string& unit, const std::string& baseline,
            double baselineValue);
// A line of its own, for context (sizes, the machine).
void note(const std::string& text);

// The median of `runs` timings of work, in seconds.
double medianSeconds(int runs, const std::function<void()>& work);

// Resident memory now, in bytes, after handing freed memory back to the system.
double residentBytes();
// Starts the peak resident memory over from what is resident now.
void resetPeak();
double peakBytes();

// A process of its own running body(fd), which writes what it measured to fd;
// several may run at once.
struct Child {
    int pid = -1;
    int fd = -1;
};
Child startChild(const std::function<void(int fd)>& body);
// Reads the size bytes the child wrote and waits for it to end; false when it wrote fewer.
bool finishChild(const Child& child, void* data, std::size_t size);

// Runs work in a child process and returns the number it reports.
double inChild(const std::function<double()>& work);

// Points COM1..COM9 at paths that do not exist, so no window opens a real port.
void noSerialPorts();

}  // namespace bench
