#pragma once
// The run journal: every logged row also goes to a CSV file on disk the moment it
// is logged, one file per run, so a crash, a kill or a mode change that clears the
// log loses nothing the window has shown. Rows the disk refused are written as
// soon as it takes them again; a file deleted, replaced, truncated or written to
// by another program is left alone and the run goes on in a new file that holds
// it whole. Each row keeps the instant it was logged at, however late it is
// written. The journal is written, never read back.

#include "acquisition/RunJournalFile.h"
#include "acquisition/RunListener.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Clock;
class Dialogs;
class LogGrid;
struct WindowState;

namespace journal {
// The heading of the column that stamps each row with its full date and time.
inline constexpr char16_t loggedAtHeading[] = u"Logged at";

// One CSV record in UTF-8 ending in CR LF; a field holding a comma, a quote, CR
// or LF is quoted, its quotes doubled.
QByteArray csvLine(const QStringList& fields);
// "2026-12-24T14:05:09+01:00": to the second; the offset is always written, "+00:00" for UTC.
QString isoStamp(const QDateTime& at);
// The instant of a row from its "mm-dd" and "hh:mm:ss" cells, taking the year and
// the offset from `now`, read just after the row was written; a row stamped on
// 31 December and journalled on 1 January belongs to the year before. When the
// cells do not read as a date and time, `now`.
QDateTime rowInstant(QStringView dateCell, QStringView timeCell, const QDateTime& now);
// "2026-12-24_14-05-09_pH.csv"; from the second file of the same name on "_2", "_3"...
QString fileName(const QDateTime& start, int measureMode, int copy);
// The columns a spreadsheet or a script reads without splitting text, from a
// row's Measure and Temp texts: the reading as a number, and in pH mode the
// temperature as a number in degrees C and the compensation ("ATC", "MTC").
// Empty where a text does not read as the log writes it.
QStringList numbers(QStringView measure, QStringView temp, int measureMode);
// Their headings, the units in them.
QStringList numberHeadings(int measureMode);
}  // namespace journal

class RunJournal final : public RunListener {
public:
    RunJournal(const LogGrid& grid, const WindowState& state, const Clock& clock, Dialogs& dialogs);
    ~RunJournal() override;

    // The folder the journals go to: the user's data folder for the program, then "runs".
    static QString folder();

    // The run's rows are still in the log: the last chance to write what is missing from it.
    void runEnding() override;
    // Readies a file for the new run, made at its first row.
    void runStarted() override;
    // Keeps the row's instant, then writes every row of the run not yet on
    // disk, this one last, and puts them on the disk before returning.
    void rowLogged(std::int64_t row) override;
    // The program is closing: one last try at the rows the disk refused so far
    // (the disk may have room again with no row logged since). Tells no one on
    // screen; what still cannot be written is reported as a failure.
    void finish();

    // The file of the current run; empty before its first row or while none can be made.
    QString path() const { return file_->isOpen() ? file_->path() : QString(); }
    // Every row logged so far, of this run and the ones before, is on disk.
    bool whole() const { return written_ == logged_ && leftovers_.empty(); }

private:
    // A finished run the disk has not taken whole yet, kept as the bytes of its
    // whole journal, so a file that changes meanwhile can still be written anew.
    struct Leftover {
        std::unique_ptr<RunJournalFile> file;  // holds the first `inFile` bytes while open
        QDateTime start;
        int mode = 0;
        QByteArray bytes;
        qsizetype inFile = 0;
        QString lostPath;  // its file that changed under it, until the operator is told
    };

    void catchUp();
    bool writeRun();
    bool writeLeftovers();
    bool create(RunJournalFile& file, const QDateTime& start, int mode);
    QByteArray headingLine() const;
    QByteArray rowLine(std::int64_t row) const;
    // Tells once that the journal goes on in a new file.
    void tellChanged(const QString& lost, const QString& now);
    void trouble(const QString& reason, const QString& where);

    const LogGrid& grid_;
    const WindowState& state_;
    const Clock& clock_;
    Dialogs& dialogs_;
    std::unique_ptr<RunJournalFile> file_;
    QDateTime runStart_;  // null until the first run is announced: then the first row's time
    int runMode_ = 0;
    std::int64_t logged_ = 0;   // rows of the current run in the log
    std::int64_t written_ = 0;  // of them, rows 1 to written_ are in file_
    // The instant each row of the current run was logged at, row r at r - 1:
    // its seconds since the epoch times 2^18, plus its UTC offset in seconds + 2^17.
    std::vector<std::int64_t> instants_;
    std::vector<Leftover> leftovers_;
    QString lostPath_;      // a file of this run that changed under it, until the operator is told
    QString notice_;        // the trouble notice on screen; empty when the journal is whole
    bool closing_ = false;  // finish() has begun: no new notice is shown
};
