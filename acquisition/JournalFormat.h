#pragma once
// The run journal's file format, one place for the program that writes it and
// the Runs window that reads it back: one CSV file per run in the journal
// folder, UTF-8 with a byte order mark, comma-separated, CR LF line ends; the
// log's columns first, then the full instant, the numbers, the device and the
// line's fingerprint. Beside it, the run's events file: what happened, when,
// each line fingerprinted the same way (acquisition/Fingerprint.h).

#include "meter/MeasureMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>

struct Reading;

namespace journal {
// Spreadsheet programs take a CSV file without it for the local 8-bit code page
// and turn "°C" into mojibake; with it they read UTF-8.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view lineEnd = "\r\n";
// The byte order mark as bytes, and any of the texts above as a QString.
QByteArray bom();
QString text(std::string_view utf8);

// The headings, as they stand in the heading line.
inline constexpr std::string_view snHeading = "SN";
inline constexpr std::string_view dateHeading = "Date";
inline constexpr std::string_view timeHeading = "Time";
inline constexpr std::string_view measureHeading = "Measure";
inline constexpr std::string_view tempHeading = "Temp";
inline constexpr std::string_view loggedAtHeading = "Logged at";  // the full date and time of each row
inline constexpr std::string_view phReadingHeading = "Reading (pH)";
inline constexpr std::string_view mvReadingHeading = "Reading (mV)";
inline constexpr std::string_view celsiusHeading =
    "Temperature (\xC2\xB0"
    "C)";
inline constexpr std::string_view compensationHeading = "Compensation";
inline constexpr std::string_view deviceHeading = "Device";            // the device each row came from
inline constexpr std::string_view fingerprintHeading = "Fingerprint";  // every file's last column

// Every heading of a journal of the mode, in order.
QStringList headings(MeasureMode mode);

// One CSV record in UTF-8 ending in CR LF; a field holding a comma, a quote, CR
// or LF is quoted, its quotes doubled.
QByteArray csvLine(const QStringList& fields);
// The same record without its line end.
QByteArray csvText(const QStringList& fields);
// A line of a fingerprinted file: `fields` (a line end in one written as a
// space) and the fingerprint that follows `last`, which then becomes this line's.
QByteArray chainedLine(const QStringList& fields, QByteArray& last);

// The columns a spreadsheet or a script reads without splitting text: the
// reading as a number, and in pH mode the temperature as a number in degrees C
// and the compensation ("ATC", "MTC").
QStringList numbers(const Reading& reading);

// "2026-12-24T14:05:09+01:00": the instant in seconds since 1970-01-01 UTC at
// its UTC offset, to the second, the offset always written.
QString stampText(std::int64_t at, std::int32_t offset);
// A stamp read back ("Z" or a space for the "T" taken too; one a spreadsheet
// program wrote back without its offset is the local time here); nothing when
// the text does not read so.
struct Stamp {
    std::int64_t at = 0;
    std::int32_t offset = 0;
};
std::optional<Stamp> parseStamp(std::string_view text);
// "+01:00" for 3600.
QString offsetText(std::int32_t offset);

// A field without the spaces and tabs around it.
std::string_view trimmed(std::string_view field);
// The number of `count` decimal digits at `at`; -1 where one is missing or no digit.
int digits(std::string_view text, std::size_t at, std::size_t count);

// "2026-12-24_14-05-09_pH.csv"; from the second file of the same name on "_2", "_3"...
QString fileName(const QDateTime& start, MeasureMode mode, int copy);
// What a journal's name says: its start as local time (invalid when the name
// does not begin with one) and its mode (nothing when it names none).
struct NameParts {
    QDateTime start;
    std::optional<MeasureMode> mode;
};
NameParts parseFileName(const QString& name);

// The folder the journals go to: the user's data folder for the program, then "runs".
QString folder();

// The events file beside a journal: "2026-12-24_14-05-09_pH.events.csv".
QString eventsPath(const QString& journalPath);
// Whether a file name is an events file's, not a journal's.
bool isEventsFile(const QString& name);
// The events file's headings.
QStringList eventHeadings();
// A limit as the events file records it: "7.05 pH", "-120 mV", "none" for no limit.
QString limitText(const std::optional<double>& limit, MeasureMode mode);
// A limit read back from that text; nothing when it does not read as one
// (then `known` is false), no limit for "none".
std::optional<double> parseLimit(const QString& text, bool* known = nullptr);
}  // namespace journal
