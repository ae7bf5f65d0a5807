// Start-up as the operator waits for it: from the exec of a fresh process to its
// window on screen and painted, for the real varnel executable against a bare
// Qt Widgets program showing a window of the same size with a label
// (bare_window). Both print "exposed" on their first expose; the runs
// alternate, and each figure is the median. Varnel's nine ports name paths
// that do not exist and its journal goes to a temporary data folder.
//
//   tools/bench startup          (the platform from QT_QPA_PLATFORM, else offscreen)

#include "bench/Figures.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Seconds from fork to the child's "exposed" line; the child is then ended.
double toExposed(const char* program, const std::string& errors)
{
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    std::fflush(stdout);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("no fork");
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    std::string seen;
    double seconds = -1;
    pollfd wait{out[0], POLLIN, 0};
    while (seconds < 0 && poll(&wait, 1, 20'000) > 0) {
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find("exposed\n") != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    ::close(out[0]);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seconds < 0) {
        QFile log(QString::fromStdString(errors));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error(std::string(program) + " never reported its window exposed:\n" +
                                 log.readAll().toStdString());
    }
    return seconds;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    bench::noSerialPorts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("VARNEL_REPORT_EXPOSED", "1");
    const std::string errors = data.filePath(QStringLiteral("stderr")).toStdString();
    constexpr int runs = 15;
    std::vector<double> bare, varnel;
    for (int i = 0; i <= runs; ++i) {
        const double b = toExposed(BARE_WINDOW_PATH, errors);
        const double v = toExposed(VARNEL_PATH, errors);
        if (i == 0) continue;  // the first pair fills the disk cache
        bare.push_back(b);
        varnel.push_back(v);
    }
    bench::note("start-up on the " + qEnvironmentVariable("QT_QPA_PLATFORM").toStdString() +
                " platform, median of " + std::to_string(runs) + " alternating execs");
    bench::figure("start-up, exec to the window exposed", median(varnel) * 1e3, "ms",
                  "bare Qt window with a label, same size", median(bare) * 1e3);
    return 0;
}
