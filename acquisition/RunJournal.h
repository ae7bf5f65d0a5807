#pragma once
// The run journal: every logged row also goes to a CSV file on disk the moment it
// is logged, one file per run, so a crash, a kill or a mode change that clears the
// log loses nothing the window has shown. The journal is written, never read back.

#include "acquisition/RunListener.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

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
}  // namespace journal

class RunJournal final : public RunListener {
public:
    RunJournal(const LogGrid& grid, const WindowState& state, const Clock& clock, Dialogs& dialogs);

    // The folder the journals go to: the user's data folder for the program, then "runs".
    static QString folder();

    // Closes the last run's file and readies one for the new run, opened at its first row.
    void runStarted() override;
    // Appends the row and hands it to the operating system before returning.
    void rowLogged(std::int64_t row) override;

    // The file of the current run; empty before its first row or after a failure.
    QString path() const { return file_.isOpen() ? file_.fileName() : QString(); }

private:
    // Ready: the run has no file yet. Writing: rows go to file_. Failed: this
    // run's rows stay in the window only; the next run tries again.
    enum class Phase { Ready, Writing, Failed };

    bool open();
    bool append(const QByteArray& bytes);
    void close();
    void fail(const QString& reason, const QString& where);

    const LogGrid& grid_;
    const WindowState& state_;
    const Clock& clock_;
    Dialogs& dialogs_;
    QFile file_;
    Phase phase_ = Phase::Ready;
    QDateTime runStart_;  // null until the first run is announced: then the first row's time
    int runMode_ = 0;
    qint64 goodSize_ = 0;  // bytes of complete lines in the file
    bool told_ = false;    // the operator has heard of the current stretch of failures
};
