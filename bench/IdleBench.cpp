// The window at rest as the operator leaves it logging: Varnel's window shown,
// logging one reading a second from a real pseudo-terminal at a 1 s interval,
// against a bare Qt window of the same size that rewrites a label once a
// second. All run at the same time, each in a fresh process; after a warm-up
// each measures its own CPU time (user + system) and wake-ups (voluntary and
// involuntary context switches of all its threads, ended ones included) over
// the same stretch. The ratios are Varnel's over the bare window's.
//
// Varnel puts each row on the disk before the tick ends (write + fdatasync),
// and the disk's waits are wake-ups too: on ext4, three a row. A second bare
// window does that as well (the same 91 bytes a second appended and
// fdatasync'ed in the same folder): the least a window that keeps every row
// through a power cut can cost, the second baseline.
//
//   tools/bench idle                   60 s after a 5 s warm-up
//   build-bench/bench/idle_bench 60 120  60 s after 120 s, a log long enough that
//                                        its scroll bar no longer changes

#include "base/Clock.h"
#include "bench/Figures.h"
#include "shell/DesktopViewer.h"
#include "shell/Form1.h"
#include "shell/QtDialogs.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Seconds the window runs before it is measured; the second argument sets it.
int warmUpSeconds = 5;

struct Usage {
    double cpuSeconds = 0;
    double wakeUps = 0;
    double readings = 0;  // rows logged in the stretch (Varnel's window)
};

Usage usageNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), static_cast<double>(u.ru_nvcsw + u.ru_nivcsw), 0};
}

// Shows the window, waits for it on screen and the warm-up, measures `seconds`
// and writes the usage in between to fd.
void measure(QWidget& window, int seconds, int fd, const std::function<double()>& readings)
{
    window.show();
    Usage start;
    double readingsAtStart = 0;
    QTimer::singleShot(warmUpSeconds * 1000, [&] {
        start = usageNow();
        readingsAtStart = readings();
    });
    QTimer::singleShot((warmUpSeconds + seconds) * 1000, [&] {
        Usage end = usageNow();
        end.cpuSeconds -= start.cpuSeconds;
        end.wakeUps -= start.wakeUps;
        end.readings = readings() - readingsAtStart;
        if (::write(fd, &end, sizeof end) != sizeof end) std::_Exit(2);
        QApplication::quit();
    });
    QApplication::exec();
}

void varnelWindow(int seconds, int fd)
{
    int argc = 1;
    char name[] = "varnel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    SystemClock clock;
    QtDialogs dialogs;
    DesktopViewer viewer;
    Form1 form(clock, dialogs, viewer);
    const Form1Probe ui(form);
    dialogs.setParent(&form);
    form.Form_Load();
    // A 1 s interval, typed as the operator types it.
    ui.txtSqt[0]->setText(QStringLiteral("0"));
    ui.txtSqt[1]->setText(QStringLiteral("0"));
    ui.txtSqt[2]->setText(QStringLiteral("1"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ui.txtSqt[2], &enter);
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    measure(form, seconds, fd, [&form] { return static_cast<double>(form.logger().state().sampleNo - 1); });
}

// A bare window; a durable one also appends a journal's row to a file and puts
// it on the disk each second, as Varnel does.
void bareWindow(int seconds, int fd, bool durable)
{
    int argc = 1;
    char name[] = "bare_window";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(895, 847);  // Varnel's window, 13425 x 12705 twips
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    layout->addWidget(label);
    QFile journal(qEnvironmentVariable("XDG_DATA_HOME") + u"/bare-journal.csv"_qs);
    if (durable && !journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        std::_Exit(3);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int count = 0;
    QObject::connect(&tick, &QTimer::timeout, label, [&] {
        label->setText(QStringLiteral("Reading %1: 7.00 pH").arg(++count));
        if (!durable) return;
        // A row as long as Varnel's journal writes.
        const QByteArray row = QByteArray::number(count).leftJustified(90, ',') + '\n';
        if (journal.write(row) != row.size() || ::fdatasync(journal.handle()) != 0) std::_Exit(3);
    });
    tick.start(1000);
    measure(window, seconds, fd, [] { return 0.0; });
}

Usage finish(const bench::Child& child)
{
    Usage u;
    if (!bench::finishChild(child, &u, sizeof u))
        throw std::runtime_error("a window of the idle benchmark gave no figures");
    return u;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (argc > 2) warmUpSeconds = std::atoi(argv[2]);
    if (seconds < 1 || warmUpSeconds < 1) {
        std::fprintf(stderr,
                     "usage: idle_bench [seconds, 60 unless given] [warm-up seconds, 5 unless given]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::noSerialPorts();
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Pty line;
    qputenv("VARNEL_COM1", line.slavePath().toLocal8Bit());

    // Forked before the parent has a thread of its own: the meter's line is fed from here.
    const bench::Child varnel = bench::startChild([seconds](int fd) { varnelWindow(seconds, fd); });
    const bench::Child bare = bench::startChild([seconds](int fd) { bareWindow(seconds, fd, false); });
    const bench::Child durable = bench::startChild([seconds](int fd) { bareWindow(seconds, fd, true); });
    // A frame a second until all three have given their figures.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(warmUpSeconds + seconds + 30);
    pollfd done[] = {{varnel.fd, POLLIN, 0}, {bare.fd, POLLIN, 0}, {durable.fd, POLLIN, 0}};
    constexpr int windows = 3;
    int finished = 0;
    for (auto next = std::chrono::steady_clock::now(); finished < windows && next < end;) {
        line.offer("<6A8C08FA>");  // pH 7.00 at 25.0 °C; a line nobody reads drops it
        next += std::chrono::seconds(1);
        for (auto now = std::chrono::steady_clock::now(); finished < windows && now < next;
             now = std::chrono::steady_clock::now()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            if (poll(done, windows, static_cast<int>(wait) + 1) <= 0) continue;
            for (pollfd& d : done) {
                if (d.fd >= 0 && d.revents) {
                    d.fd = -1;  // poll leaves it alone from now on
                    ++finished;
                }
            }
        }
    }
    const Usage v = finish(varnel);
    const Usage b = finish(bare);
    const Usage d = finish(durable);

    bench::note("idle on the " + qEnvironmentVariable("QT_QPA_PLATFORM").toStdString() + " platform, " +
                std::to_string(seconds) + " s after a " + std::to_string(warmUpSeconds) +
                " s warm-up; Varnel logged " + std::to_string(static_cast<long>(v.readings)) + " readings");
    bench::figure("idle window logging 1/s, CPU time", v.cpuSeconds * 1e3 / seconds, "ms/s",
                  "bare window rewriting a label 1/s", b.cpuSeconds * 1e3 / seconds);
    bench::figure("idle window logging 1/s, wake-ups", v.wakeUps / seconds, "1/s",
                  "bare window rewriting a label 1/s", b.wakeUps / seconds);
    bench::figure("idle window logging 1/s, CPU time", v.cpuSeconds * 1e3 / seconds, "ms/s",
                  "the same, also a row on disk 1/s", d.cpuSeconds * 1e3 / seconds);
    bench::figure("idle window logging 1/s, wake-ups", v.wakeUps / seconds, "1/s",
                  "the same, also a row on disk 1/s", d.wakeUps / seconds);
    return 0;
}
