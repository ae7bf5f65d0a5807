#pragma once
// The run journal: every logged row also goes to a CSV file on disk the moment it
// is logged, one file per run, and every event of the run (its start, a pulled
// cable, a changed interval, its end...) to an events file beside it, so a
// crash, a kill or a mode change that clears the log loses nothing the window
// has shown. Each line ends in a fingerprint chained to the line before, so a
// line changed afterwards shows. Rows and events the disk refused are written
// as soon as it takes them again; a file deleted, replaced, truncated, written
// to or overwritten in place by another program is left alone, and the run
// goes on in a new pair of files that holds it whole. Each row keeps the moment
// it was logged at and the device it came from, however late it is written.

#include "acquisition/RunEvent.h"
#include "acquisition/RunJournalFile.h"
#include "acquisition/RunObserver.h"
#include "base/Dialogs.h"
#include "meter/MeasureMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class Clock;
class LogGrid;
struct Reading;

class RunJournal final : public RunObserver {
public:
    RunJournal(const LogGrid& grid, const Clock& clock, Dialogs& dialogs);
    ~RunJournal() override;

    // The run's rows are still in the log: the last chance to write what is
    // missing from it, after the run's end event.
    void runEnding(std::int64_t rows) override;
    // Readies the files of the new run, made at its first row.
    void runStarted(const RunStart& start) override;
    // Keeps the row's device, then writes every row of the run not yet on
    // disk, this one last, and puts them on the disk before returning.
    void readingLogged(const LoggedReading& logged) override;
    // Keeps the event, and puts it on the disk once the run has its files.
    void runEvent(const RunEvent& event) override;
    // The program is closing: the run's end event, and one last try at the rows
    // and events the disk refused so far (the disk may have room again with no
    // row logged since). Tells no one on screen; what still cannot be written
    // is reported as a failure.
    void finish();

    // The journal of the current run; empty before its first row or while none can be made.
    QString path() const { return journal_.file->isOpen() ? journal_.file->path() : QString(); }
    // Its events file.
    QString eventsPath() const { return events_.file->isOpen() ? events_.file->path() : QString(); }
    // The current run's final fingerprint as its files hold it now; empty before they exist.
    QByteArray fingerprint() const;
    // Every row and event so far, of this run and the ones before, is on disk.
    bool whole() const;

private:
    // One file of the run's record and the fingerprint of its last line.
    struct Chained {
        std::unique_ptr<RunJournalFile> file = std::make_unique<RunJournalFile>();
        QByteArray last;
    };
    // A finished run the disk has not taken whole yet, kept as the bytes of its
    // two whole files, so a file that changes meanwhile can still be written anew.
    struct Leftover {
        QDateTime start;
        MeasureMode mode = MeasureMode::Ph;
        std::vector<QString> names;  // the paths its files had
        Chained journal, events;     // their `last`: the fingerprint of what each file holds
        QByteArray journalBytes, eventBytes;
        QByteArray journalLast, eventsLast;  // the fingerprints the bytes end in
        qsizetype journalInFile = 0, eventsInFile = 0;
        std::int64_t rows = 0;       // its readings
        std::size_t eventCount = 0;  // its events
        QString lostPath;            // its journal that changed under it, until the operator is told
    };

    void catchUp();
    bool writeRun();
    bool writeLeftovers();
    // The run's pair of files in the journal folder, under a name none of the run's files had.
    bool createPair(Chained& journal, Chained& events, const QDateTime& start, MeasureMode mode,
                    std::vector<QString>& names);
    // The file holds exactly the lines written to it (it may have been touched, not changed).
    bool intact(Chained& chained);
    bool append(Chained& chained, const QByteArray& bytes, const QByteArray& last);
    QStringList rowFields(std::int64_t row) const;
    QByteArray rowLines(std::int64_t from, std::int64_t to, QByteArray& last) const;
    QByteArray eventLines(std::size_t from, std::size_t to, QByteArray& last) const;
    // The whole of a file of this run as a new file holds it.
    QByteArray freshJournal(QByteArray& last) const;
    QByteArray freshEvents(QByteArray& last) const;
    // An event of the journal itself, kept and written with the others.
    void keep(RunEvent::Kind kind, const QString& details);
    // Tells once that the journal goes on in a new file.
    void tellChanged(const QString& lost, const QString& now);
    void trouble(const Error& error, const QString& where);

    const LogGrid& grid_;
    const Clock& clock_;
    Dialogs& dialogs_;
    Chained journal_, events_;
    QDateTime runStart_;  // null until the first run is announced
    MeasureMode runMode_ = MeasureMode::Ph;
    std::vector<QString> names_;  // the paths the current run's files had
    std::int64_t logged_ = 0;     // rows of the current run in the log
    std::int64_t written_ = 0;    // of them, rows 1 to written_ are in the journal
    // The device of the current run's rows: each from its first row on.
    struct DeviceFrom {
        std::int64_t row;
        QString device;
    };
    std::vector<DeviceFrom> devices_;
    // The current run's events, each line's fields before its fingerprint.
    std::vector<QStringList> eventFields_;
    std::size_t eventsWritten_ = 0;
    std::vector<Leftover> leftovers_;
    QString lostPath_;       // a file of this run that changed under it, until the operator is told
    bool troubled_ = false;  // the journal is not whole: its notice was given
    Notice notice_;          // the trouble's notice on screen
    bool closing_ = false;   // finish() has begun: no new notice is shown
};
