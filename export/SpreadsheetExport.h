#pragma once
// The Export button's work: the operator picks where to save, the log's rows 0
// to sampleNo go cell by cell into an .xlsx, and the saved file opens in the
// desktop's spreadsheet program. The log and the window state are only read;
// a failure saves nothing and comes back for the caller to tell the operator.
// The acquisition tick may go on while the dialog waits: what is copied is the
// log as it stands when the operator confirms the path.

#include "base/Error.h"
#include "export/LogWorkbook.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Clock;
class Dialogs;
class LogGrid;
class Viewer;
struct WindowState;

class SpreadsheetExport {
public:
    // rowsPerSheet: see LogWorkbook; the program keeps the default.
    SpreadsheetExport(const WindowState& state, const LogGrid& grid, const Clock& clock, Dialogs& dialogs,
                      Viewer& viewer, std::int64_t rowsPerSheet = LogWorkbook::sheetRows);

    // False while the run has no reading (sampleNo 1): then the click does nothing.
    bool hasReadings() const;
    // Dialog, workbook, viewer; then `done` with nothing when saved or
    // cancelled (which writes nothing), otherwise with the message for the
    // operator: that the export failed, why, and what to do. The rows are
    // those of the log once the dialog has closed.
    void run(std::function<void(const std::optional<QString>& failure)> done);

    // "MMDDHHMM.xlsx" of the given moment.
    static QString presetName(const QDateTime& at);

private:
    QString presetPath() const;
    std::optional<Error> write(const QString& path) const;

    const WindowState& state_;
    const LogGrid& grid_;
    const Clock& clock_;
    Dialogs& dialogs_;
    Viewer& viewer_;
    std::int64_t rowsPerSheet_;
};
