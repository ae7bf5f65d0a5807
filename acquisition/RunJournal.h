#pragma once
// The run journal: every logged row also goes to a CSV file on disk the moment it
// is logged, one file per run, so a crash, a kill or a mode change that clears the
// log loses nothing the window has shown. Rows the disk refused are written as
// soon as it takes them again; a file deleted, replaced, truncated or written to
// by another program is left alone and the run goes on in a new file that holds
// it whole. Each row keeps the moment it was logged at and the device it came
// from, however late it is written. The journal is written, never read back.

#include "acquisition/RunJournalFile.h"
#include "acquisition/RunObserver.h"
#include "base/Dialogs.h"
#include "meter/MeasureMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class LogGrid;
struct Reading;

class RunJournal final : public RunObserver {
public:
    RunJournal(const LogGrid& grid, const Clock& clock, Dialogs& dialogs);
    ~RunJournal() override;

    // The run's rows are still in the log: the last chance to write what is missing from it.
    void runEnding(std::int64_t rows) override;
    // Readies a file for the new run, made at its first row.
    void runStarted(const RunStart& start) override;
    // Keeps the row's device, then writes every row of the run not yet on
    // disk, this one last, and puts them on the disk before returning.
    void readingLogged(const LoggedReading& logged) override;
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
        MeasureMode mode = MeasureMode::Ph;
        QByteArray bytes;
        qsizetype inFile = 0;
        QString lostPath;  // its file that changed under it, until the operator is told
    };

    void catchUp();
    bool writeRun();
    bool writeLeftovers();
    bool create(RunJournalFile& file, const QDateTime& start, MeasureMode mode);
    QByteArray headingLine() const;
    QByteArray rowLine(std::int64_t row) const;
    // Tells once that the journal goes on in a new file.
    void tellChanged(const QString& lost, const QString& now);
    void trouble(const Error& error, const QString& where);

    const LogGrid& grid_;
    const Clock& clock_;
    Dialogs& dialogs_;
    std::unique_ptr<RunJournalFile> file_;
    QDateTime runStart_;  // null until the first run is announced: then the first row's time
    MeasureMode runMode_ = MeasureMode::Ph;
    std::int64_t logged_ = 0;   // rows of the current run in the log
    std::int64_t written_ = 0;  // of them, rows 1 to written_ are in file_
    // The device of the current run's rows: each from its first row on.
    struct DeviceFrom {
        std::int64_t row;
        QString device;
    };
    std::vector<DeviceFrom> devices_;
    std::vector<Leftover> leftovers_;
    QString lostPath_;       // a file of this run that changed under it, until the operator is told
    bool troubled_ = false;  // the journal is not whole: its notice was given
    Notice notice_;          // the trouble's notice on screen
    bool closing_ = false;   // finish() has begun: no new notice is shown
};
