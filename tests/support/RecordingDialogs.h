#pragma once
// Dialogs that answer at once and remember what they were asked.

#include "shell/Dialogs.h"
#include "shell/Viewer.h"

#include <QStringList>

class RecordingDialogs final : public Dialogs {
public:
    void message(const QString& text) override { messages.append(text); }
    void notify(const QString& text) override { notices.append(text); }
    std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                    const QString& filters) override
    {
        saveRequests.append({title, presetPath, filters});
        return saveAnswer ? std::optional<QString>(saveAnswer->isEmpty() ? presetPath : *saveAnswer)
                          : std::nullopt;
    }

    struct SaveRequest {
        QString title, presetPath, filters;
    };
    QStringList messages;  // modal
    QStringList notices;   // non-modal
    QList<SaveRequest> saveRequests;
    // The operator's answer to the save dialog: empty keeps the preset, nothing cancels.
    std::optional<QString> saveAnswer = QString();
};

class RecordingViewer final : public Viewer {
public:
    void show(const QString& path) override { shown.append(path); }
    QStringList shown;
};
