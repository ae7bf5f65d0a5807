#pragma once
// Reads a run journal back as numbers, whoever wrote it: the program's own files,
// files cut short by a crash, edited in a spreadsheet program or written with other
// columns. Lines that do not read, and values no meter gives, are skipped and
// counted with the reason; a line longer than a journal's is skipped as it comes,
// never held whole. A file that is not a journal at all is refused. The file is
// only ever read.

#include "meter/Reading.h"
#include "viewer/JournalFile.h"
#include "viewer/RunRows.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The device a run's readings came from, from its row on (an index into the rows).
struct DeviceFrom {
    std::size_t row = 0;
    QString device;  // empty where the journal names none
};

struct SkippedLine {
    std::int64_t line = 0;  // counted from 1, the heading being line 1
    QString reason;
};

// What a journal holds, as far as it reads.
struct JournalRun {
    QString path;
    MeasureMode mode = MeasureMode::Ph;
    bool temperatures = false;
    RunRows rows;
    // Where the journal has a Device column: each change of device, the first row's included.
    bool deviceColumn = false;
    std::vector<DeviceFrom> devices;
    std::vector<SkippedLine> skipped;  // the first ones, for the operator to look at
    std::int64_t skippedCount = 0;     // all of them
    QString columnsNote;  // columns the reader had to do without, in words; empty for the program's own
    // Rows whose temperature the meter showed in °F, and in °C (where the journal's Temp column says).
    std::int64_t shownFahrenheit = 0, shownCelsius = 0;
    std::uint8_t decimals = 0;  // the most digits after the point a reading was given with

    // The unit the meter showed the run's temperatures in: °F where most of them were.
    TempUnit temperatureUnit() const
    {
        return shownFahrenheit > shownCelsius ? TempUnit::Fahrenheit : TempUnit::Celsius;
    }
};

// Turns a journal's bytes into a JournalRun, line by line as they come. The
// separator is the heading's: a comma, or the semicolon or tab a spreadsheet
// program saves with where the comma is the decimal point (which it then is).
class JournalParser {
public:
    static constexpr std::size_t keptSkips = 100;
    // A line longer than this is no journal's: it is skipped, and only counted.
    static constexpr std::size_t longestLine = 64 * 1024;
    // Device changes kept beyond the first row's; further ones replace the last kept.
    static constexpr std::size_t keptDevices = 1000;

    explicit JournalParser(QString path = {});

    // Parses every complete line of `bytes` (after what came before); a piece of a
    // line waits for the rest.
    void feed(std::string_view bytes);
    // No more bytes come: a last line without its line end is read as well.
    void finish();
    // Forgets the rows, their devices and the piece of a line held, keeping the heading: the next
    // bytes start at a line of the same file elsewhere (its tail).
    void restartRows();

    bool refused() const { return !refusal_.isEmpty(); }
    // Why the file is not a journal, for the operator.
    const QString& refusal() const { return refusal_; }
    bool headed() const { return headed_; }
    const JournalRun& run() const { return run_; }
    JournalRun& run() { return run_; }
    // Bytes of complete lines taken so far (the BOM and heading included).
    std::int64_t consumed() const { return consumed_; }
    // Bytes of a line held until its end comes: never more than a line may have.
    std::size_t held() const { return pending_.capacity(); }

private:
    void line(std::string_view text);
    bool heading(const std::vector<std::string_view>& fields);
    bool number(std::string_view text, double& value) const;
    void row(const std::vector<std::string_view>& fields);
    void skip(const QString& reason);
    bool split(std::string_view text);
    // The rest of a line too long to hold: skipped up to its end. True when it ended here.
    bool skipLongLine(std::string_view bytes, std::size_t& from);

    JournalRun run_;
    QString refusal_;
    bool headed_ = false;
    bool modeKnown_ = false;
    std::int64_t lineNo_ = 0;
    std::int64_t consumed_ = 0;
    std::string pending_;
    bool overlong_ = false;  // within a line past longestLine, skipping to its end
    char separator_ = ',';
    char point_ = '.';  // the decimal point of the numbers
    std::vector<std::string_view> fields_;
    std::string scratch_;     // unquoted text of quoted fields
    std::string lastDevice_;  // the device of the newest entry of run_.devices
    int fieldCount_ = 0;
    // Column indexes, -1 when absent.
    int sn_ = -1, date_ = -1, time_ = -1, measure_ = -1, loggedAt_ = -1, reading_ = -1, temp_ = -1,
        celsius_ = -1, compensation_ = -1, device_ = -1;
    int fallbackYear_ = 0;  // for journals with Date and Time only: from the file name
};

// A journal file read from the start and then followed as it grows. It is the
// same file only while its identity holds and what was read of it still reads
// the same; a file replaced, rotated, cut shorter or rewritten where it had been
// read is read afresh from its start, never merged with what came before.
class JournalReader {
public:
    explicit JournalReader(QString path);

    // Reads what the file holds beyond what was read so far, in chunks, so the
    // live run costs only its new rows, after looking at whether what was read
    // is still there. `cancel` set stops early. Why not when the file cannot be
    // read or is not a journal.
    std::optional<Error> readMore(const std::atomic<bool>* cancel = nullptr);
    // The end of the file counts as the end of the last line (a run that is over).
    // Why not when the file turns out not to be a journal.
    std::optional<Error> finish();

    const JournalRun& run() const { return parser_.run(); }
    // True when the last readMore() found new rows (or read the file afresh).
    bool grew() const { return grew_; }
    // Why the last readMore() dropped what it had read and read the file afresh,
    // in words ("was replaced by another file"); empty when it did not.
    const QString& restarted() const { return restarted_; }
    // Bytes looked at again per readMore(), beyond the first and the last
    // chunk read: a rewrite in the middle of a long file is found within a few
    // calls. All of it when the file changed without growing.
    static constexpr std::int64_t checkedPerRead = 4 << 20;

private:
    void restart(const QString& why);
    // Whether the bytes read from the chunk `n` still give its digest.
    bool unchanged(JournalFile& file, std::size_t n);
    void digest(const char* data, std::int64_t count);

    QString path_;
    JournalParser parser_;
    std::int64_t offset_ = 0;
    QString restarted_;
    bool grew_ = false;
    bool known_ = false;  // state_ is the file read so far
    JournalFile::State state_;
    // The digest of each whole chunk read so far, and of the part of the next.
    std::vector<std::uint32_t> digests_;
    std::uint32_t partDigest_ = 0;
    std::size_t checkFrom_ = 0;  // the chunk the next look in the middle starts at
};
