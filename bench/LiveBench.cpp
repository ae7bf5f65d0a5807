// What a user of a long run feels: the real window logging at a 1 s interval
// from a meter on a pseudo-terminal that sends a frame twice a second (on a
// thread of its own, whatever the window does: so every sampling moment has a
// frame due, however the meter's clock and the computer's drift apart), for a stretch of wall-clock time,
// with the system clock, in each scenario in turn:
//   - the window alone (the baseline);
//   - with the Runs window showing a live run of a million readings, told
//     each second that a row was appended (a thread appends one a second);
//   - while the main window exports its log of a million rows, one export
//     after the other, as an operator who clicks Export again and again.
// Figures: rows logged per frame due (1.00 when no reading is lost) and the
// longest delay of a tick past its second (what a freeze of the window's
// thread shows as). A scenario is a name and what it starts beside the
// window: add one to `scenarios` below.
//
//   tools/bench live                LIVE_SECONDS=60 tools/bench live

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/ReadingText.h"
#include "base/Clock.h"
#include "bench/BenchDialogs.h"
#include "bench/Figures.h"
#include "meter/MeasureMode.h"
#include "meter/Reading.h"
#include "shell/Form1.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"
#include "viewer/RunsWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {
// One journal row of the program's own format, its fingerprint following `last`.
QByteArray journalRow(std::int64_t sn, const QDateTime& at, QByteArray& last)
{
    const Reading reading = logtext::stamped(
        {MeasureMode::Ph, 700 + static_cast<int>(sn % 50), Resolution::Hundredths,
         static_cast<std::int16_t>(250 + sn % 10), Compensation::Automatic, TempUnit::Celsius},
        at);
    return journal::chainedLine(
        QStringList{QString::number(sn), at.toString(u"MM-dd"_qs), at.toString(u"HH:mm:ss"_qs),
                    QString::number(reading.measure(), 'f', 2) + u" pH"_qs, u"25.0\u00B0C(ATC)"_qs,
                    journal::stampText(reading.loggedAt, reading.utcOffset)} +
            journal::numbers(reading) + QStringList{u"/dev/ttyUSB0"_qs},
        last);
}

// A run's journal of `rows` readings a second apart, ending now, that goes on
// growing by a row a second while it lives.
class LiveJournal {
public:
    LiveJournal(const QString& path, std::int64_t rows) : path_(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the live journal");
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList headings = journal::headings(MeasureMode::Ph);
        QByteArray bytes = journal::bom() + journal::csvLine(headings);
        last_ = fingerprint::seed(journal::csvText(headings));
        for (std::int64_t i = 1; i <= rows; ++i) {
            bytes += journalRow(i, now.addSecs(i - rows), last_);
            if (bytes.size() > (1 << 22)) {
                file.write(bytes);
                bytes.clear();
            }
        }
        file.write(bytes);
        next_ = rows + 1;
        appender_ = std::thread([this] {
            QFile out(path_);
            if (!out.open(QIODevice::Append)) return;
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                out.write(journalRow(next_++, QDateTime::currentDateTime(), last_));
                out.flush();
            }
        });
    }
    ~LiveJournal()
    {
        stop_ = true;
        appender_.join();
    }
    const QString& path() const { return path_; }

private:
    QString path_;
    std::atomic<std::int64_t> next_{1};
    QByteArray last_;  // the last row's fingerprint: the appender's alone once it runs
    std::atomic<bool> stop_{false};
    std::thread appender_;
};

// The meter: a frame twice a second on the line, from a thread of its own.
class Meter {
public:
    Meter()
        : sender_([this] {
              while (!stop_) {
                  line.offer("<6A8C08FA>");
                  std::this_thread::sleep_for(std::chrono::milliseconds(500));
              }
          })
    {
    }
    ~Meter()
    {
        stop_ = true;
        sender_.join();
    }
    Pty line;

private:
    std::atomic<bool> stop_{false};
    std::thread sender_;
};

struct Result {
    double rowsPerFrameDue = 0;
    double longestDelayMs = 0;
};

// What runs beside the window in a scenario: made when it starts, gone when it ends.
struct Scenario {
    std::string name;
    std::function<std::shared_ptr<void>(Form1& form, BenchDialogs& dialogs, const QString& folder)> start;
    // The journal on a RAM disk, where a scenario first fills the log with a
    // million rows (on the disk that alone would take minutes).
    bool journalInMemory = false;
};

Result measure(const Scenario& scenario, int seconds)
{
    // The journal where a user has it: on the disk.
    QTemporaryDir data(scenario.journalInMemory && QDir(u"/dev/shm"_qs).exists()
                           ? u"/dev/shm/varnel-live-XXXXXX"_qs
                           : QDir::tempPath() + u"/varnel-live-XXXXXX"_qs);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Meter meter;
    qputenv("VARNEL_COM1", meter.line.slavePath().toLocal8Bit());
    SystemClock clock;
    BenchDialogs dialogs;
    NoViewer viewer;
    Form1 form(clock, dialogs, viewer);
    Form1Probe ui(form);
    form.Form_Load();
    form.logger().setInterval(1);
    form.show();
    const std::shared_ptr<void> beside = scenario.start(form, dialogs, data.path());
    // Settle: the window open, a few readings logged.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);

    // Each tick's instant and the rows logged by then (this runs after the
    // window's own handler); the window's thread runs as it does for a user.
    std::vector<std::pair<double, std::int64_t>> ticks;
    QElapsedTimer clockOn;
    clockOn.start();
    const QMetaObject::Connection watching = QObject::connect(&ui.Timer1, &QTimer::timeout, [&] {
        ticks.emplace_back(static_cast<double>(clockOn.nsecsElapsed()) / 1e6, ui.state.sampleNo);
    });
    while (clockOn.elapsed() < seconds * 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(watching);
    if (ticks.size() < 2) throw std::runtime_error("the window did not tick");
    Result r;
    // At a 1 s interval every second between the first tick and the last was a
    // sampling moment with a frame on the line, however few ticks came.
    const double due = std::round((ticks.back().first - ticks.front().first) / 1000.0);
    r.rowsPerFrameDue = static_cast<double>(ticks.back().second - ticks.front().second) / due;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        r.longestDelayMs = std::max(r.longestDelayMs, ticks[i].first - ticks[i - 1].first - 1000.0);
    return r;
}
}  // namespace

int main(int argc, char** argv)
{
    bench::noSerialPorts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    const int seconds =
        qEnvironmentVariableIntValue("LIVE_SECONDS") > 0 ? qEnvironmentVariableIntValue("LIVE_SECONDS") : 40;

    const Scenario alone{"the window alone",
                         [](Form1&, BenchDialogs&, const QString&) { return std::shared_ptr<void>(); }};
    const std::vector<Scenario> scenarios{
        {"the Runs window on a live run of 1e6 readings",
         [](Form1& form, BenchDialogs&, const QString& folder) -> std::shared_ptr<void> {
             struct Beside {
                 explicit Beside(const QString& path) : journal(path, 1'000'000) {}
                 LiveJournal journal;
                 QTimer told;
             };
             auto live = std::make_shared<Beside>(folder + u"/live-run.csv"_qs);
             form.openRuns();
             RunsWindow* runs = form.runsWindow();
             // Told of its live run as the logger tells it, a row a second.
             runs->setLiveJournal(live->journal.path(), u"/dev/ttyUSB0"_qs);
             QObject::connect(&live->told, &QTimer::timeout, runs, &RunsWindow::liveRowsAppended);
             live->told.start(1000);
             runs->openJournal(live->journal.path());
             QElapsedTimer waited;
             waited.start();
             const auto opened = [runs] {
                 return runs->shownRun() && runs->shownRun()->rows.size() >= 1'000'000;
             };
             while (!opened() && waited.elapsed() < 60000)
                 QApplication::processEvents(QEventLoop::AllEvents, 50);
             if (!opened()) throw std::runtime_error("the live run did not open");
             return live;
         }},
        {"exporting a log of 1e6 rows, one export after the other",
         [](Form1& form, BenchDialogs& dialogs, const QString& folder) -> std::shared_ptr<void> {
             // The window's log filled as a day and a half of sampling fills it.
             for (std::int64_t i = 0; i < 1'000'000; ++i) {
                 const Reading reading{MeasureMode::Ph,         700 + static_cast<int>(i % 50),
                                       Resolution::Hundredths,  250,
                                       Compensation::Automatic, TempUnit::Celsius};
                 form.logger().log(reading);
                 if (i % 65536 == 0) QApplication::processEvents();
             }
             dialogs.target = folder + u"/log.xlsx"_qs;
             Form1Probe ui(form);
             struct Beside {
                 ~Beside()
                 {
                     bench::note("workbooks of 1e6 rows saved meanwhile: " + std::to_string(exports));
                 }
                 QTimer again;
                 int exports = 0;
             };
             auto beside = std::make_shared<Beside>();
             SpreadsheetExport* exporter = &ui.spreadsheet;
             QObject::connect(exporter, &SpreadsheetExport::finished, &beside->again,
                              [b = beside.get()] { ++b->exports; });
             // Export again as soon as one has ended.
             QObject::connect(&beside->again, &QTimer::timeout, exporter, [exporter] {
                 if (!exporter->busy()) exporter->run();
             });
             beside->again.start(100);
             return beside;
         },
         true},
    };
    bench::note("logging at 1 s for " + std::to_string(seconds) + " s per scenario, a frame twice a second");
    const Result base = measure(alone, seconds);
    bench::figure("rows logged per frame due, " + alone.name, base.rowsPerFrameDue, "", "goal", 1.0);
    bench::figure("longest tick delay, " + alone.name, base.longestDelayMs, "ms", "goal: under", 100);
    for (const Scenario& s : scenarios) {
        const Result r = measure(s, seconds);
        bench::figure("rows logged per frame due, " + s.name, r.rowsPerFrameDue, "", alone.name,
                      base.rowsPerFrameDue);
        bench::figure("longest tick delay, " + s.name, r.longestDelayMs, "ms", alone.name,
                      base.longestDelayMs);
    }
    return 0;
}
