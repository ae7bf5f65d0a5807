// The Runs window's reading: a journal of a million rows opened (every row read
// back as numbers, checked, damaged lines counted) against a plain CSV parse of the
// same file in the same run (the file read whole, split at line ends and commas,
// the reading column turned into a number); the run's export as a workbook, counted
// and cancellable, against the same export unwatched, and a cancel half-way against
// the whole export; and the list of a thousand journals against listing their folder.
//
//   tools/bench viewer

#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/ReadingText.h"
#include "bench/Figures.h"
#include "meter/MeasureMode.h"
#include "meter/Reading.h"
#include "viewer/JournalReader.h"
#include "viewer/RecordReader.h"
#include "viewer/RunExport.h"
#include "viewer/RunIndex.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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
// `chained`: each line ends in its fingerprint, as the program writes journals now.
void writeJournal(const QString& path, const QDateTime& start, std::int64_t rows, bool chained = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the journal");
    // Without fingerprints, the columns journals had before them.
    QStringList headings = journal::headings(MeasureMode::Ph);
    if (!chained) headings.removeLast();
    QByteArray last = fingerprint::seed(journal::csvText(headings));
    QByteArray bytes = journal::bom() + journal::csvLine(headings);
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
        const QStringList fields = QStringList{QString::number(i),
                                               at.toString(u"MM-dd"_qs),
                                               at.toString(u"HH:mm:ss"_qs),
                                               measure,
                                               temp,
                                               journal::stampText(reading.loggedAt, reading.utcOffset)} +
                                   journal::numbers(reading) + QStringList{u"/dev/ttyUSB0"_qs};
        bytes += chained ? journal::chainedLine(fields, last) : journal::csvLine(fields);
        if (bytes.size() > (1 << 22)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

// The events file of such a run: its start and its end.
void writeEvents(const QString& journalPath, const QDateTime& start, std::int64_t rows)
{
    const QStringList headings = journal::eventHeadings();
    QByteArray last = fingerprint::seed(journal::csvText(headings));
    QByteArray bytes = journal::bom() + journal::csvLine(headings);
    bytes += journal::chainedLine({u"1"_qs, journal::stampText(start.toSecsSinceEpoch(), 3600), u"Start"_qs,
                                   u"COM1 (/dev/ttyUSB0), interval 5 s"_qs, u"0"_qs},
                                  last);
    bytes +=
        journal::chainedLine({u"2"_qs, journal::stampText(start.addSecs(rows * 5).toSecsSinceEpoch(), 3600),
                              u"End"_qs, u"Varnel closed"_qs, QString::number(rows)},
                             last);
    QFile file(journal::eventsPath(journalPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the events");
}

// The plain way to check a chain: the whole file in memory, each line's SHA-256
// after the one before compared with the one it ends in. The lines that hold.
std::size_t plainChain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the journal");
    const QByteArray all = file.readAll();
    QByteArrayView text(all);
    text = text.sliced(3);  // the byte order mark
    qsizetype end = text.indexOf('\n');
    QByteArray previous = QCryptographicHash::hash(text.first(end - 1), QCryptographicHash::Sha256).toHex();
    std::size_t held = 0;
    for (qsizetype from = end + 1; from < text.size(); from = end + 1) {
        end = text.indexOf('\n', from);
        const QByteArrayView line = text.sliced(from, end - from - 1);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(previous);
        hash.addData(line.first(line.size() - fingerprint::length));
        previous = hash.result().toHex();
        if (previous == line.last(fingerprint::length)) ++held;
    }
    return held;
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
        if (reader.readMore() || reader.finish()) throw std::runtime_error("the journal did not open");
        opened = reader.run().rows.size();
    });
    const double plain = bench::medianSeconds(5, [&] { parsed = plainParse(big); });
    if (opened != rows || parsed != rows) throw std::runtime_error("the readers disagree on the rows");
    bench::figure("opening a run, 1e6 rows", open * 1e3, "ms", "plain CSV parse, same file", plain * 1e3);

    JournalReader reader(big);
    if (reader.readMore() || reader.finish()) throw std::runtime_error("the journal did not open");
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

    const QString chained = dir.filePath(u"chained.csv"_qs);
    writeJournal(chained, start, rows, true);
    writeEvents(chained, start, rows);
    bench::note("fingerprinted journal of " + std::to_string(rows) + " pH rows, " +
                std::to_string(QFileInfo(chained).size() / (1024 * 1024)) + " MiB");
    std::int64_t checked = 0;
    std::size_t held = 0;
    const double check = bench::medianSeconds(5, [&] {
        RecordReader record(chained);
        record.readMore();
        const RunProof proof = record.proof(false);
        if (proof.outcome != RunProof::Outcome::Intact) throw std::runtime_error("the run did not check");
        checked = proof.readings;
    });
    const double plainCheck = bench::medianSeconds(5, [&] { held = plainChain(chained); });
    if (checked != rows || held != static_cast<std::size_t>(rows))
        throw std::runtime_error("the checks disagree");
    bench::figure("a run's record checked, 1e6 rows (--verify)", check * 1e3, "ms",
                  "the same chain hashed by a plain loop", plainCheck * 1e3);
    // The Runs window reads the rows and checks the record side by side: what it
    // costs until both are shown, against the rows alone.
    const auto openRows = [&] {
        JournalReader rowsReader(chained);
        if (rowsReader.readMore() || rowsReader.finish())
            throw std::runtime_error("the journal did not open");
    };
    const double both = bench::medianSeconds(5, [&] {
        std::thread checking([&] {
            RecordReader record(chained);
            record.readMore();
        });
        openRows();
        checking.join();
    });
    const double rowsOnly = bench::medianSeconds(5, openRows);
    bench::figure("opening a fingerprinted run with its check, 1e6 rows", both * 1e3, "ms", "its rows alone",
                  rowsOnly * 1e3);
    return 0;
}
