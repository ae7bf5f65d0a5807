// The whole acquisition tick in the real window (offscreen), per logged
// reading, at 0, 1e4, 1e5 and 1e6 rows, against the tick that only counts
// towards a sampling moment, measured at the same size in the same run. The
// meter's frame is written to the pseudo-terminal and the clock stepped outside
// the timed part; the timed part is the tick and the events it posts.
// Twice: the window not shown (the tick's own work), then shown, where the
// events the tick posts paint the log and the chart after every reading.
// Also: the tick that doubles the time axis at a million rows.
//
//   tools/bench tick

#include "acquisition/LogGridView.h"
#include "bench/Figures.h"
#include "bench/QuietSeams.h"
#include "shell/Form1.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The meter's line: a pseudo-terminal whose slave the window opens as COM1.
struct Line {
    Line() { qputenv("VARNEL_COM1", pty.slavePath().toLocal8Bit()); }
    Pty pty;
};

// Counts the paintings of a widget.
class Paints final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    long count = 0;
};

struct Window {
    explicit Window(bool shown)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        form.Form_Load();
        form.Timer1.stop();  // the benchmark is the timer
        form.state.intervalSeconds = 1;
        form.MSFlexGrid1->viewport()->installEventFilter(&logPaints);
        if (shown) {
            form.show();
            while (!form.windowHandle() || !form.windowHandle()->isExposed()) QApplication::processEvents();
        }
        QApplication::processEvents();
    }
    // One second: the meter's frame (when logging) and the clock, outside the timing.
    void prepare(bool frame)
    {
        if (frame) line.pty.offer("<6A8C08FA>");  // a line nobody reads drops the frame
        clock.advance(1);
    }
    double timedTick()
    {
        const auto begin = std::chrono::steady_clock::now();
        form.Timer1_Timer();
        QApplication::processEvents();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // Logs readings until the run holds `rows`.
    void fillTo(std::int64_t rows)
    {
        while (form.state.sampleNo - 1 < rows) {
            prepare(true);
            form.Timer1_Timer();
            if (form.state.sampleNo % 256 == 0) QApplication::processEvents();
        }
        QApplication::processEvents();
    }
    // Microseconds per tick: the median of blocks of ticks.
    double microsPerTick(bool logging, int ticks)
    {
        form.state.intervalSeconds = logging ? 1 : 1e12;
        std::vector<double> blocks;
        for (int b = 0; b < 5; ++b) {
            double spent = 0;
            for (int i = 0; i < ticks / 5; ++i) {
                prepare(logging);
                spent += timedTick();
            }
            blocks.push_back(spent / (ticks / 5) * 1e6);
        }
        form.state.intervalSeconds = 1;
        std::sort(blocks.begin(), blocks.end());
        return blocks[blocks.size() / 2];
    }

    QTemporaryDir data;
    Line line;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(8, 0, 0))};
    QuietDialogs dialogs;
    NoViewer viewer;
    Form1 form{clock, dialogs, viewer};
    Paints logPaints;
};

// The tick at each run length, in a window shown or not.
void tickFigures(bool shown)
{
    Window w(shown);
    const std::string kind = shown ? "shown tick per reading" : "tick per reading";
    constexpr int ticks = 2000;
    double atZero = 0;
    for (const std::int64_t rows : {0, 10'000, 100'000, 1'000'000}) {
        w.fillTo(rows);
        const double counting = w.microsPerTick(false, ticks);
        const long paintsBefore = w.logPaints.count;
        const double logging = w.microsPerTick(true, ticks);
        const double paints = static_cast<double>(w.logPaints.count - paintsBefore) / (ticks / 5 * 5);
        if (rows == 0) atZero = logging;
        const std::string what = kind + ", " + std::to_string(rows) + " rows";
        bench::figure(what, logging, "us",
                      shown ? "shown counting tick, same rows" : "counting tick, same rows", counting);
        if (rows > 0) bench::figure(what, logging, "us", kind + ", 0 rows", atZero);
        if (shown) bench::note(what + ": the log painted " + std::to_string(paints) + " times per reading");
    }
    if (shown) return;
    // The span check doubles the axis and replots the million rows; the
    // reading of that tick is logged and plotted on the doubled axis.
    const std::int32_t covering = w.form.state.timeScale;
    std::vector<double> doubling;
    for (int i = 0; i < 5; ++i) {
        w.form.state.timeScale = covering / 2;
        w.prepare(true);
        doubling.push_back(w.timedTick() * 1e3);
    }
    std::sort(doubling.begin(), doubling.end());
    const double plain = w.microsPerTick(true, 500) / 1e3;
    bench::figure("doubling tick, " + std::to_string(w.form.state.sampleNo - 1) + " rows", doubling[2], "ms",
                  "tick per reading, same rows", plain);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::noSerialPorts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    tickFigures(false);
    tickFigures(true);
    return 0;
}
