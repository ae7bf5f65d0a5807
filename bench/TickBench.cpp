// The whole acquisition tick in the real window: port, decoder, log, journal and
// chart, per logged reading, at several run lengths, against a tick that only
// counts (the baseline, measured in the same run). The cost must not grow with
// the run, except on the rare tick that doubles the time axis.

#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "shell/Form1.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

class QuietDialogs final : public Dialogs {
public:
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void notify(const QString& text) override { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); }
    void withdraw(const QString&) override {}
    void portNotice(const QString& text) override { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); }
    void closePortNotice() override {}
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

class NoViewer final : public Viewer {
public:
    void show(const QString&) override {}
};

// The meter's line: a pseudo-terminal whose slave the window opens as COM1.
struct Line {
    Line() { qputenv("VARNEL_COM1", pty.slavePath().toLocal8Bit()); }
    Pty pty;
};

struct Window {
    explicit Window(double interval)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        form.Form_Load();
        form.Timer1.stop();
        form.state.intervalSeconds = interval;
    }
    void tick()
    {
        line.pty.offer("<6A8C08FA>");  // a line nobody reads drops the frame
        clock.advance(1);
        form.Timer1_Timer();
    }
    QTemporaryDir data;
    Line line;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(8, 0, 0))};
    QuietDialogs dialogs;
    NoViewer viewer;
    Form1 form{clock, dialogs, viewer};
};

// Baseline: ticks that only count towards a sampling moment that never comes.
void CountingTick(benchmark::State& state)
{
    Window w(1e8);
    for (auto _ : state) w.tick();
}
BENCHMARK(CountingTick)->Unit(benchmark::kMicrosecond);

// A reading logged on every tick, after a run of range(0) readings.
void LoggingTick(benchmark::State& state)
{
    Window w(1);
    for (int i = 0; i < state.range(0); ++i) w.tick();
    for (auto _ : state) w.tick();
    state.counters["rows"] = static_cast<double>(w.form.state.sampleNo - 1);
}
BENCHMARK(LoggingTick)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
