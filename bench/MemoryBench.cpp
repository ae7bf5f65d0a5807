// The reading log's memory per row at a million pH rows (its readings,
// written by the real reading log), as the growth of the resident memory of a
// fresh process, against the same texts in a QTableWidget and against a plain
// vector of number structs (instant, reading, temperature), each measured in a
// process of its own.
//
//   tools/bench memory

#include "acquisition/ReadingText.h"
#include "bench/BenchRun.h"
#include "bench/Figures.h"

#include <QApplication>
#include <QTableWidget>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t rows = 1'000'000;

// The readings of a pH run: a value, a temperature and a compensation mode that change.
Reading reading(std::int64_t i)
{
    return {MeasureMode::Ph,
            400 + static_cast<int>(i % 700),
            Resolution::Hundredths,
            static_cast<std::int16_t>(200 + i % 100),
            i % 2 == 1 ? Compensation::Manual : Compensation::Automatic,
            TempUnit::Celsius};
}

double logPerRow()
{
    const QDateTime start(QDate(2026, 12, 24), QTime(8, 0, 0));
    const double before = bench::residentBytes();
    BenchRun run(start);
    for (std::int64_t i = 0; i < rows; ++i) run.log(start.addSecs(i + 1), reading(i));
    return (bench::residentBytes() - before) / rows;
}

double tableWidgetPerRow()
{
    int argc = 1;
    char name[] = "memory_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QDateTime at(QDate(2026, 12, 24), QTime(8, 0, 0));
    const double before = bench::residentBytes();
    QTableWidget table(static_cast<int>(rows + 3), 5);
    for (std::int64_t i = 0; i < rows; ++i) {
        at = at.addSecs(1);
        const Reading logged = logtext::stamped(reading(i), at);
        const int r = static_cast<int>(i + 1);
        table.setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        table.setItem(r, 1, new QTableWidgetItem(logtext::dateText(logged)));
        table.setItem(r, 2, new QTableWidgetItem(logtext::timeText(logged)));
        table.setItem(r, 3, new QTableWidgetItem(logtext::measureText(logged)));
        table.setItem(r, 4, new QTableWidgetItem(logtext::tempText(logged)));
    }
    return (bench::residentBytes() - before) / rows;
}

struct Numbers {
    std::int64_t instant;
    double reading;
    double temperature;
};

double structsPerRow()
{
    const double before = bench::residentBytes();
    std::vector<Numbers> numbers;
    for (std::int64_t i = 0; i < rows; ++i) {
        const Reading r = reading(i);
        numbers.push_back({1'800'000'000 + i, r.measure(), r.shownTemperature()});
    }
    const double after = bench::residentBytes();
    volatile double keep = numbers.back().reading;
    (void)keep;
    return (after - before) / rows;
}

}  // namespace

int main()
{
    bench::noSerialPorts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const double log = bench::inChild(logPerRow);
    const double table = bench::inChild(tableWidgetPerRow);
    const double structs = bench::inChild(structsPerRow);
    bench::figure("log memory per row, 1e6 pH rows", log, "B", "QTableWidget, same texts", table);
    bench::figure("log memory per row, 1e6 pH rows", log, "B", "vector of number structs", structs);
    return 0;
}
