// The spreadsheet export of a long log against libxlsxwriter writing the same
// cells (their UTF-8 texts ready in memory, the same constant-memory mode and
// temporary folder), at 1e5 and 1e6 rows; time and the peak memory each adds,
// each measured in a process of its own.
//
//   tools/bench export

#include "bench/BenchDialogs.h"
#include "bench/BenchRun.h"
#include "bench/Figures.h"
#include "export/SpreadsheetExport.h"
#include "support/ExportWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

namespace {
// A pH log of `readings` rows written by the logger.
struct Log {
    explicit Log(std::int64_t readings)
    {
        for (std::int64_t i = 0; i < readings; ++i)
            run.log(run.clock.now().addSecs(1),
                    {MeasureMode::Ph, 400 + static_cast<int>(i % 700), Resolution::Hundredths,
                     static_cast<std::int16_t>(200 + i % 100),
                     i % 2 == 1 ? Compensation::Manual : Compensation::Automatic, TempUnit::Celsius});
    }
    BenchRun run{QDateTime(QDate(2026, 1, 1), QTime(9, 5, 0))};
    const WindowState& state = run.logger.state();
    const LogGrid& grid = run.logger.grid();
};

struct Result {
    double seconds;
    double peakAdded;
};

// What the export writes: rows 0 to sampleNo, five cells each.
std::vector<QByteArray> cellTexts(const Log& log)
{
    std::vector<QByteArray> texts;
    for (std::int64_t r = 0; r <= log.state.sampleNo; ++r)
        for (int c = 0; c < 5; ++c)
            texts.push_back(c < log.grid.columns() ? log.grid.text(r, c).toUtf8() : QByteArray());
    return texts;
}

void plainWrite(const std::vector<QByteArray>& texts, const QString& path, const QString& tmp)
{
    const QByteArray tmpDir = QFile::encodeName(tmp);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) throw std::runtime_error("no workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty()) continue;
        if (worksheet_write_string(sheet, static_cast<lxw_row_t>(i / 5), static_cast<lxw_col_t>(i % 5),
                                   texts[i].constData(), nullptr) != LXW_NO_ERROR)
            throw std::runtime_error("write failed");
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("close failed");
}

// Seconds (median of three) of the export, or of the plain writing.
double measure(std::int64_t rows, bool exporting, bool memory)
{
    Log log(rows);
    QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no folder");
    const QString target = dir.filePath(u"log.xlsx"_qs);
    BenchDialogs dialogs;
    dialogs.strict = true;  // no message may come
    dialogs.target = target;
    NoViewer viewer;
    SpreadsheetExport exporter(log.state, log.grid, log.run.clock, dialogs, viewer);
    const std::vector<QByteArray> texts = exporting ? std::vector<QByteArray>{} : cellTexts(log);
    const auto work = [&] {
        QFile::remove(target);
        if (exporting) {
            if (const auto failure = finishedExport(exporter))
                throw std::runtime_error(failure->toStdString());
        } else {
            plainWrite(texts, target, dir.path());
        }
    };
    if (!memory) return bench::medianSeconds(3, work);
    bench::resetPeak();
    const double inUse = bench::residentBytes();
    work();
    return bench::peakBytes() - inUse;
}
}  // namespace

int main(int argc, char** argv)
{
    // The export's end comes back through the event loop, as in the window.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Varnel"_qs);
    bench::noSerialPorts();
    for (const std::int64_t rows : {100'000, 1'000'000}) {
        const std::string size = std::to_string(rows) + " rows";
        const double plain = bench::inChild([rows] { return measure(rows, false, false); });
        const double exported = bench::inChild([rows] { return measure(rows, true, false); });
        bench::figure("export, " + size, exported * 1e3, "ms", "libxlsxwriter writing the same cells",
                      plain * 1e3);
        const double plainPeak = bench::inChild([rows] { return measure(rows, false, true); });
        const double exportPeak = bench::inChild([rows] { return measure(rows, true, true); });
        bench::figure("export peak memory added, " + size, exportPeak / 1048576, "MiB",
                      "libxlsxwriter writing the same cells", plainPeak / 1048576);
    }
    return 0;
}
