// Start-up: from a new process's first line to the window on screen (exposed,
// offscreen), for Varnel's window after Form_Load, against a bare Qt window of
// the same size, each the median of fresh processes.
//
//   tools/bench startup

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "bench/Figures.h"
#include "shell/Form1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

class QuietDialogs final : public Dialogs {
public:
    void message(const QString&) override {}
    void notify(const QString&) override {}
    void withdraw(const QString&) override {}
    void portNotice(const QString&) override {}
    void closePortNotice() override {}
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

class NoViewer final : public Viewer {
public:
    void show(const QString&) override {}
};

void waitExposed(QWidget& window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
}

double startUp(bool varnel)
{
    const auto begin = std::chrono::steady_clock::now();
    int argc = 1;
    char name[] = "startup_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    if (varnel) {
        SystemClock clock;
        QuietDialogs dialogs;
        NoViewer viewer;
        Form1 form(clock, dialogs, viewer);
        form.Form_Load();
        waitExposed(form);
    } else {
        QWidget window;
        window.setFixedSize(895, 847);  // Varnel's window, 13425 x 12705 twips
        waitExposed(window);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double median(bool varnel)
{
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) times.push_back(bench::inChild([varnel] { return startUp(varnel); }));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    bench::noSerialPorts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const double bare = median(false);
    const double varnel = median(true);
    bench::figure("start-up to the window on screen", varnel * 1e3, "ms", "bare Qt window of the same size",
                  bare * 1e3);
    return 0;
}
