#pragma once
// Runs an export to its end as the window's loop would: the dialog answers,
// the workbook is written off the thread, and the outcome comes back here.

#include "export/SpreadsheetExport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>
#include <stdexcept>

// The operator's message, or nothing when saved or cancelled. Throws when no
// outcome came in time, or more than one came.
inline std::optional<QString> finishedExport(SpreadsheetExport& exporter, int timeoutMs = 120'000)
{
    int told = 0;
    std::optional<QString> failure;
    const auto connection =
        QObject::connect(&exporter, &SpreadsheetExport::finished, [&](const std::optional<QString>& outcome) {
            ++told;
            failure = outcome;
        });
    exporter.run();
    const QDeadlineTimer deadline(timeoutMs);
    while (told == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();  // a second outcome would be queued by now
    QObject::disconnect(connection);
    if (told != 1) throw std::runtime_error(told == 0 ? "the export never ended" : "the export ended twice");
    return failure;
}
