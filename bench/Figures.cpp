#include "bench/Figures.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

void figure(const std::string& what, double value, const std::string& unit, const std::string& baseline,
            double baselineValue)
{
    const double ratio = value / baselineValue;
    // Below 1 the inverse reads better: "0.02x = 1/47.3" is 47.3 times faster.
    const std::string inverse = ratio < 1 ? " = 1/" + std::to_string(1 / ratio).substr(0, 6) : "";
    std::printf("%-46s %12.3f %-5s | %-44s %12.3f %-5s | %8.3fx%s\n", what.c_str(), value, unit.c_str(),
                baseline.c_str(), baselineValue, unit.c_str(), ratio, inverse.c_str());
    std::fflush(stdout);
}

void note(const std::string& text)
{
    std::printf("# %s\n", text.c_str());
    std::fflush(stdout);
}

double medianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double residentBytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void resetPeak()
{
    malloc_trim(0);
    // Linux: writing 5 to clear_refs sets the high-water mark to what is resident now.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double peakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // KiB on Linux
}

Child startChild(const std::function<void(int fd)>& body)
{
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("no fork");
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

bool finishChild(const Child& child, void* data, std::size_t size)
{
    const bool whole = ::read(child.fd, data, size) == static_cast<ssize_t>(size);
    ::close(child.fd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return whole;
}

double inChild(const std::function<double()>& work)
{
    const Child child = startChild([&work](int fd) {
        double result = -1;
        try {
            result = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "measurement failed: %s\n", e.what());
        }
        if (::write(fd, &result, sizeof result) != sizeof result) _exit(2);
    });
    double result = -1;
    if (!finishChild(child, &result, sizeof result) || result < 0)
        throw std::runtime_error("a measurement in a child process failed");
    return result;
}

void noSerialPorts()
{
    for (int n = 1; n <= 9; ++n)
        qputenv(("VARNEL_COM" + std::to_string(n)).c_str(), "/nonexistent/varnel-bench-com");
}

}  // namespace bench
