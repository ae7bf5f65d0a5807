// The spreadsheet export of long logs, against the baseline of only reading the
// same cells from the log, measured in the same run and reported as a ratio;
// with the peak memory (getrusage) the export adds on top of the log.
//
//   build/bench/export_bench

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingLog.h"
#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "base/WindowState.h"
#include "export/SpreadsheetExport.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {
// The operator confirms a file in the benchmark's folder; no message may come.
class ConfirmingDialogs final : public Dialogs {
public:
    QString target;
    void message(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    void notify(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    void withdraw(const QString&) override {}
    void portNotice(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    void closePortNotice() override {}
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override
    {
        return target;
    }
};

class NoViewer final : public Viewer {
public:
    void show(const QString&) override {}
};

// Starts the peak over from the memory in use now, so the peak that follows is
// that of what runs next (Linux: clear_refs 5 resets the high-water mark that
// getrusage reports). Without it the figures count from the earlier peak.
void resetPeakRss()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// A pH log of `readings` rows written by the real reading log, built once per size.
struct Log {
    WindowState state;
    LogGrid grid;
    FakeClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 5, 0))};
    ReadingLog log{state, grid, clock};

    explicit Log(std::int64_t readings)
    {
        state.sampleNo = 1;
        log.layOut();
        for (std::int64_t i = 0; i < readings; ++i) {
            state.phValue = 400 + static_cast<int>(i % 700);
            state.hundredthsFlag = 1;
            state.tempValue = static_cast<std::int16_t>(200 + i % 100);
            state.celsiusFlag = 1;
            state.manualCompFlag = static_cast<int>(i % 2);
            clock.advance(1);
            log.writeRow();
            log.advance();
        }
    }
};

Log& logOf(std::int64_t readings)
{
    // One log at a time, so the memory figures are of this size alone.
    static std::unique_ptr<Log> log;
    if (!log || log->state.sampleNo != readings + 1) {
        log.reset();
        log = std::make_unique<Log>(readings);
    }
    return *log;
}

void BM_ReadLogCells(benchmark::State& st)
{
    const Log& log = logOf(st.range(0));
    resetPeakRss();
    const double inUse = peakRssMiB();
    for (auto _ : st) {
        for (std::int64_t r = 0; r <= log.state.sampleNo; ++r)
            for (int c = 0; c < log.grid.Cols(); ++c) benchmark::DoNotOptimize(log.grid.TextMatrix(r, c));
    }
    st.counters["rows"] = static_cast<double>(log.state.sampleNo + 1);
    st.counters["log_rss_MiB"] = inUse;
    st.counters["peak_added_MiB"] = peakRssMiB() - inUse;
}

void BM_ExportLog(benchmark::State& st)
{
    Log& log = logOf(st.range(0));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        st.SkipWithError("no folder to export to");
        return;
    }
    ConfirmingDialogs dialogs;
    dialogs.target = dir.filePath(u"log.xlsx"_qs);
    NoViewer viewer;
    SpreadsheetExport exporter(log.state, log.grid, log.clock, dialogs, viewer);
    resetPeakRss();
    const double inUse = peakRssMiB();
    for (auto _ : st) exporter.run();
    st.counters["rows"] = static_cast<double>(log.state.sampleNo + 1);
    st.counters["file_MiB"] = static_cast<double>(QFileInfo(dialogs.target).size()) / (1024.0 * 1024.0);
    st.counters["log_rss_MiB"] = inUse;
    st.counters["peak_added_MiB"] = peakRssMiB() - inUse;
}

// Each size: the baseline first, then the export, on the same log.
BENCHMARK(BM_ReadLogCells)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportLog)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLogCells)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportLog)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Prints the console table and, after it, the export's time as a multiple of
// reading the same cells, per log size.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // "BM_ExportLog/1000000/iterations:2": the function, then the log size.
            const std::string name = run.benchmark_name();
            const auto first = name.find('/');
            const auto second = name.find('/', first + 1);
            times_[std::stoll(name.substr(first + 1, second - first - 1))][name.substr(0, first)] =
                run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [rows, byName] : times_) {
            const auto read = byName.find("BM_ReadLogCells");
            const auto exported = byName.find("BM_ExportLog");
            if (read == byName.end() || exported == byName.end() || read->second <= 0) continue;
            std::printf("export / read cells, %lld readings: %.1f\n", static_cast<long long>(rows),
                        exported->second / read->second);
        }
    }

private:
    std::map<std::int64_t, std::map<std::string, double>> times_;
};
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
