// What the run journal adds to a logged row, against baselines measured in the
// same run: one plain write(2) of the same bytes followed by fdatasync(2), which
// is what puts a row on the disk; the plain write alone; the row's CSV text
// alone; and the log's own writing of the row into the grid. The journal is
// measured fresh and with a million rows already in its file, to show the cost
// does not grow.

#include "acquisition/Acquisition.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "acquisition/ReadingText.h"
#include "acquisition/RunJournal.h"
#include "base/WindowState.h"
#include "bench/BenchDialogs.h"
#include "meter/Frame.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A pH run with one logged row, as the tick leaves it just before the journal's turn.
struct LoggedRow {
    LoggedRow()
    {
        log.start();
        applyReading(state, decoded);
        logged = log.writeRow(clock.now());
    }
    QStringList cells() const
    {
        QStringList fields;
        for (int c = 0; c < grid.columns(); ++c) fields.append(grid.text(1, c));
        fields.append(journal::stampText(logged.loggedAt, logged.utcOffset));
        return fields + journal::numbers(logged);
    }

    const Reading decoded = decodeBody(u"6A8C08FA");
    Reading logged;
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 9))};
    WindowState state;
    LogGrid grid;
    ReadingLog log{state, grid};
};

QTemporaryDir& dataHome()
{
    static QTemporaryDir dir;
    return dir;
}

// Rows each journal figure is measured over: each waits for the disk.
constexpr std::int64_t measuredRows = 2'000;

// A run's journal with `rows` rows already in its file, and a grid that holds
// the rows still to come, so every measured row is a new one.
struct Journal {
    explicit Journal(std::int64_t rows) : next(rows + 1)
    {
        row.grid.setRows(next + measuredRows + 1);
        for (std::int64_t r = 2; r < row.grid.rows(); ++r) {
            row.clock.advance(1);
            row.state.sampleNo = r;
            row.log.writeRow(row.clock.now());
        }
        journal.runStarted({MeasureMode::Ph, row.clock.now(), false});
        if (rows > 0) logged(rows);  // the rows before, written in one go
    }
    void logged(std::int64_t r) { journal.readingLogged({r, row.logged, device}); }
    LoggedRow row;
    BenchDialogs dialogs;
    RunJournal journal{row.grid, row.clock, dialogs};
    const QString device = u"/dev/ttyUSB0"_qs;
    std::int64_t next;
};

void BM_JournalRow(benchmark::State& st)
{
    Journal j(st.range(0));
    for (auto _ : st) j.logged(j.next++);
    if (j.journal.path().isEmpty() || !j.journal.whole()) st.SkipWithError("the journal failed");
}
// A fixed count of rows per size, so "rowsBefore:0" measures a journal that
// starts empty and ends with measuredRows rows, not one the benchmark grew.
BENCHMARK(BM_JournalRow)->Arg(0)->Arg(1'000'000)->ArgName("rowsBefore")->Iterations(measuredRows);

// The same bytes, appended and put on the disk: the floor of a row that survives a power cut.
void BM_PlainWriteSync(benchmark::State& st)
{
    const QByteArray line = journal::csvLine(LoggedRow().cells());
    const QByteArray path = QFile::encodeName(dataHome().filePath(u"plain-sync.csv"_qs));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd < 0) st.SkipWithError("cannot open the baseline file");
    for (auto _ : st) {
        if (::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size() ||
            ::fdatasync(fd) != 0) {
            st.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_PlainWriteSync)->Iterations(measuredRows);

void BM_PlainWrite(benchmark::State& st)
{
    const QByteArray line = journal::csvLine(LoggedRow().cells());
    const QByteArray path = QFile::encodeName(dataHome().filePath(u"plain.csv"_qs));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd < 0) st.SkipWithError("cannot open the baseline file");
    for (auto _ : st) {
        if (::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size()) {
            st.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_PlainWrite);

void BM_RowText(benchmark::State& st)
{
    LoggedRow row;
    for (auto _ : st) benchmark::DoNotOptimize(journal::csvLine(row.cells()));
}
BENCHMARK(BM_RowText);

void BM_GridRow(benchmark::State& st)
{
    LoggedRow row;
    row.grid.setRows(std::numeric_limits<int>::max());
    for (auto _ : st) {
        ++row.state.sampleNo;
        benchmark::DoNotOptimize(row.log.writeRow(row.clock.now()));
    }
}
BENCHMARK(BM_GridRow);

constexpr const char* fresh0 = "BM_JournalRow/rowsBefore:0/iterations:2000";
constexpr const char* fresh1e6 = "BM_JournalRow/rowsBefore:1000000/iterations:2000";
constexpr const char* syncBaseline = "BM_PlainWriteSync/iterations:2000";

// Prints the usual table, then each journal figure as a multiple of each baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) nanos_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (nanos_.count(syncBaseline) && nanos_.count("BM_PlainWrite") && nanos_["BM_PlainWrite"] > 0)
            std::printf("%s / BM_PlainWrite = %.2f\n", syncBaseline,
                        nanos_[syncBaseline] / nanos_["BM_PlainWrite"]);
        const auto big = nanos_.find(fresh1e6);
        const auto fresh = nanos_.find(fresh0);
        if (big != nanos_.end() && fresh != nanos_.end() && fresh->second > 0)
            std::printf("%s / %s = %.2f\n", big->first.c_str(), fresh->first.c_str(),
                        big->second / fresh->second);
        for (const char* j : {fresh0, fresh1e6}) {
            for (const char* base : {syncBaseline, "BM_PlainWrite", "BM_RowText", "BM_GridRow"}) {
                if (!nanos_.count(j) || !nanos_.count(base) || nanos_[base] <= 0) continue;
                std::printf("%s / %s = %.2f\n", j, base, nanos_[j] / nanos_[base]);
            }
        }
    }

private:
    std::map<std::string, double> nanos_;
};
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Varnel"_qs);
    if (!dataHome().isValid()) return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome().path()));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
