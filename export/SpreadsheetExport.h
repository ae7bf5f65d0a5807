#pragma once
// The Export button's work: the operator picks where to save, then the log's
// rows 0 to sampleNo as they stand are copied (a few bytes a row) and written
// cell by cell into an .xlsx off the window's thread, so the logging goes on
// meanwhile; the saved file opens in the desktop's spreadsheet program. The
// log and the window state are only read. A failure saves nothing and comes
// back for the caller to tell the operator; a cancel saves nothing either.

#include "acquisition/LogRows.h"
#include "base/Error.h"
#include "export/LogWorkbook.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

class Clock;
class Dialogs;
class LogGrid;
class Viewer;
struct WindowState;

class SpreadsheetExport : public QObject {
    Q_OBJECT
public:
    // rowsPerSheet: see LogWorkbook; the program keeps the default.
    SpreadsheetExport(const WindowState& state, const LogGrid& grid, const Clock& clock, Dialogs& dialogs,
                      Viewer& viewer, std::int64_t rowsPerSheet = LogWorkbook::sheetRows,
                      QObject* parent = nullptr);
    // An export under way is cancelled, and its thread waited for.
    ~SpreadsheetExport() override;

    // False while the run has no reading (sampleNo 1): then the click does nothing.
    bool hasReadings() const;
    // Its dialog is open, or its workbook is being written: another waits.
    bool busy() const { return dialogOpen_ || job_ != nullptr; }
    // The dialog; once the operator has confirmed a path, the copy and the workbook.
    void run();
    // Stops the workbook being written; nothing is saved.
    void cancel();
    // While a workbook is written: where, and how far.
    QString target() const;
    std::int64_t rowsWritten() const;
    std::int64_t rowsToWrite() const;

    // "MMDDHHMM.xlsx" of the given moment.
    static QString presetName(const QDateTime& at);

Q_SIGNALS:
    // The workbook is being written to target().
    void started();
    // The workbook was saved to `path` (and is being shown).
    void saved(const QString& path);
    // Saved, cancelled, or failed: the operator's message then.
    void finished(const std::optional<QString>& failure);

private:
    struct Job;
    QString presetPath() const;
    void write(const QString& path);
    void ended();

    const WindowState& state_;
    const LogGrid& grid_;
    const Clock& clock_;
    Dialogs& dialogs_;
    Viewer& viewer_;
    std::int64_t rowsPerSheet_;
    bool dialogOpen_ = false;
    std::shared_ptr<Job> job_;  // the workbook being written, or null
    std::thread thread_;
};
