#include "export/SpreadsheetExport.h"

#include "acquisition/LogGrid.h"
#include "acquisition/ReadingText.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "base/WindowState.h"
#include "export/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

namespace {
const QString dialogTitle = u"Export Data"_qs;
const QString fileTypes = u"EXCEL(*.xlsx);;All File(*.*)"_qs;

// What the operator can do about it.
QString advice(Error::Code kind)
{
    switch (kind) {
        case Error::Code::Folder:
        case Error::Code::NoAccess:
            return u"Choose a folder you may save in."_qs;
        case Error::Code::Target:
        case Error::Code::Busy:
            return u"Close the file where it is open, or choose another name."_qs;
        case Error::Code::Disk:
            return u"Make room on the disk, or choose another folder."_qs;
        default:
            break;
    }
    return u"Export again; if it fails the same way, keep the window open and report it."_qs;
}

QString failureText(const QString& target, const Error& error)
{
    return u"Export failed: "_qs + error.reason + u".\n\nNothing was saved to \""_qs +
           QDir::toNativeSeparators(target) + u"\"; the readings are still in the log. "_qs +
           advice(error.code);
}
}  // namespace

SpreadsheetExport::SpreadsheetExport(const WindowState& state, const LogGrid& grid, const Clock& clock,
                                     Dialogs& dialogs, Viewer& viewer, std::int64_t rowsPerSheet)
    : state_(state),
      grid_(grid),
      clock_(clock),
      dialogs_(dialogs),
      viewer_(viewer),
      rowsPerSheet_(rowsPerSheet)
{
}

bool SpreadsheetExport::hasReadings() const
{
    return state_.sampleNo > 1;
}

std::optional<QString> SpreadsheetExport::run()
{
    const std::optional<QString> target = dialogs_.saveFile(dialogTitle, presetPath(), fileTypes);
    if (!target) return std::nullopt;
    if (const auto error = write(*target)) return failureText(*target, *error);
    viewer_.show(*target);
    return std::nullopt;
}

QString SpreadsheetExport::presetName(const QDateTime& at)
{
    return at.toString(u"MMddHHmm") + u".xlsx"_qs;
}

QString SpreadsheetExport::presetPath() const
{
    // One reading of the clock for all four fields, so an export at midnight
    // cannot take the date of one day and the time of the next.
    const QString name = presetName(clock_.now());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An account without a Documents folder gets its home folder rather than a
    // dialog opened on a folder that does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

std::optional<Error> SpreadsheetExport::write(const QString& path) const
{
    StagedFile file(path);
    if (auto error = file.create()) return error;
    // Declared after the file: an unfinished workbook is closed before the
    // temporary file it wrote to is removed.
    LogWorkbook book(rowsPerSheet_);
    // The row data waits on the disk the workbook goes to, so a disk that
    // fills up fails the save instead of silently shortening the sheet.
    if (auto error = book.open(file.stagingPath(), file.folder())) return error;
    const int cols = grid_.columns();
    try {
        for (std::int64_t r = 0; r <= state_.sampleNo; ++r) {
            // A logged row's cells from its reading, read from the log once.
            const std::optional<Reading> reading = r > 0 ? grid_.reading(r) : std::nullopt;
            for (int c = 0; c < cols; ++c) {
                const QString text = reading ? logtext::cellText(*reading, r, c) : grid_.text(r, c);
                if (auto error = book.writeCell(r, c, text)) return error;
            }
        }
    } catch (const std::exception& e) {
        return Error{Error::Code::Log,
                     u"the log could not be read ("_qs + QString::fromLocal8Bit(e.what()) + u")"_qs};
    }
    if (auto error = book.save()) return error;
    return file.commit();
}
