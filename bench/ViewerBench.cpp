// The Runs window's reading: a journal of a million rows opened (every row read
// back as numbers, checked, damaged lines counted) against a plain CSV parse of the
// same file in the same run (the file read whole, split at line ends and commas,
// the reading column turned into a number); the run's export as a workbook, counted
// and cancellable, against the same export unwatched, and a cancel half-way against
// the whole export; and the list of a thousand journals against listing their folder.
//
//   tools/bench viewer

#include "acquisition/JournalFormat.h"
#include "acquisition/ReadingText.h"
#include "bench/Figures.h"
#include "meter/MeasureMode.h"
#include "meter/Reading.h"
#include "viewer/JournalReader.h"
#include "viewer/RunExport.h"
#include "viewer/RunIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {
void writeJournal(const QString& path, const QDateTime& start, std::int64_t rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the journal");
    QByteArray bytes = journal::bom() + journal::csvLine(journal::headings(MeasureMode::Ph));
    for (std::int64_t i = 1; i <= rows; ++i) {
        const QDateTime at = start.addSecs(i * 5);
        const QString value = QString::number(7 + static_cast<double>(i % 50) / 100, 'f', 2);
        const QString measure = value + u" pH"_qs;
        const QString temp =
            QString::number(25 + static_cast<double>(i % 10) / 10, 'f', 1) + u"\u00B0C(ATC)"_qs;
        const Reading reading = logtext::stamped(
            {MeasureMode::Ph, 700 + static_cast<int>(i % 50), Resolution::Hundredths,
             static_cast<std::int16_t>(250 + i % 10), Compensation::Automatic, TempUnit::Celsius},
            at);
        bytes += journal::csvLine(QStringList{QString::number(i), at.toString(u"MM-dd"_qs),
                                              at.toString(u"HH:mm:ss"_qs), measure, temp,
                                              journal::stampText(reading.loggedAt, reading.utcOffset)} +
                                  journal::numbers(reading) + QStringList{u"/dev/ttyUSB0"_qs});
        if (bytes.size() > (1 << 22)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

// The plain way: the whole file in memory, lines, fields, the reading as a number.
std::size_t plainParse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the journal");
    const QByteArray all = file.readAll();
    const std::string_view text(all.constData(), static_cast<std::size_t>(all.size()));
    std::vector<double> readings;
    std::size_t from = text.find('\n') + 1;  // past the heading
    std::vector<std::string_view> fields;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        fields.clear();
        std::size_t f = from;
        while (true) {
            const std::size_t comma = text.find(',', f);
            if (comma == std::string_view::npos || comma > end) {
                fields.push_back(text.substr(f, end - f));
                break;
            }
            fields.push_back(text.substr(f, comma - f));
            f = comma + 1;
        }
        double v = 0;
        if (fields.size() > 6) std::from_chars(fields[6].data(), fields[6].data() + fields[6].size(), v);
        readings.push_back(v);
        from = end + 1;
    }
    return readings.size();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0, 0), QTimeZone(3600));

    constexpr std::int64_t rows = 1'000'000;
    const QString big = dir.filePath(u"big.csv"_qs);
    writeJournal(big, start, rows);
    bench::note("journal of " + std::to_string(rows) + " pH rows, " +
                std::to_string(QFileInfo(big).size() / (1024 * 1024)) + " MiB");
    std::size_t opened = 0, parsed = 0;
    const double open = bench::medianSeconds(5, [&] {
        JournalReader reader(big);
        if (!reader.readMore() || !reader.finish()) throw std::runtime_error("the journal did not open");
        opened = reader.run().rows.size();
    });
    const double plain = bench::medianSeconds(5, [&] { parsed = plainParse(big); });
    if (opened != rows || parsed != rows) throw std::runtime_error("the readers disagree on the rows");
    bench::figure("opening a run, 1e6 rows", open * 1e3, "ms", "plain CSV parse, same file", plain * 1e3);

    JournalReader reader(big);
    if (!reader.readMore() || !reader.finish()) throw std::runtime_error("the journal did not open");
    const QString book = dir.filePath(u"run.xlsx"_qs);
    const auto exportRun = [&](runexport::Progress* progress) {
        QFile::remove(book);  // each a new file: replacing the one just written costs more
        if (runexport::save(reader.run(), book, progress)) throw std::runtime_error("the export failed");
    };
    // Taken in turns, so neither gets a quieter disk.
    std::vector<double> plainTimes, watchedTimes;
    for (int i = 0; i < 3; ++i) {
        watchedTimes.push_back(bench::medianSeconds(1, [&] {
            runexport::Progress progress;
            exportRun(&progress);
        }));
        plainTimes.push_back(bench::medianSeconds(1, [&] { exportRun(nullptr); }));
    }
    std::sort(plainTimes.begin(), plainTimes.end());
    std::sort(watchedTimes.begin(), watchedTimes.end());
    const double unwatched = plainTimes[1], watched = watchedTimes[1];
    bench::figure("run export, 1e6 rows, counted, cancellable", watched * 1e3, "ms",
                  "the same export unwatched", unwatched * 1e3);
    QFile::remove(book);
    std::vector<double> waits;
    for (int i = 0; i < 3; ++i) {
        runexport::Progress progress;
        bool cancelled = false;
        std::thread saving([&] { cancelled = runexport::save(reader.run(), book, &progress).has_value(); });
        while (progress.rows < rows / 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto asked = std::chrono::steady_clock::now();
        progress.cancel = true;
        saving.join();
        waits.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        if (!cancelled || QFileInfo::exists(book))
            throw std::runtime_error("a cancelled export left its file");
    }
    std::sort(waits.begin(), waits.end());
    const double cancel = waits[1];
    bench::figure("cancel to no file, half-way through 1e6 rows", cancel * 1e3, "ms", "the whole export",
                  watched * 1e3);

    const QString folder = dir.filePath(u"runs"_qs);
    QDir().mkpath(folder);
    for (int i = 0; i < 1000; ++i) {
        const QDateTime at = start.addSecs(i * 7200);
        writeJournal(folder + u'/' + journal::fileName(at, MeasureMode::Ph, 1), at, 100 + i % 500);
    }
    std::size_t listed = 0;
    const double list = bench::medianSeconds(5, [&] {
        RunIndex index;  // fresh: every journal read
        listed = index.refresh(folder).size();
    });
    const double dirOnly = bench::medianSeconds(5, [&] {
        listed += static_cast<std::size_t>(QDir(folder).entryInfoList({u"*.csv"_qs}, QDir::Files).size()) * 0;
    });
    if (listed != 1000) throw std::runtime_error("the list lost journals");
    bench::figure("the list of 1000 journals, first read", list * 1e3, "ms", "listing their folder",
                  dirOnly * 1e3);
    return 0;
}
