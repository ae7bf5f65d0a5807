#pragma once
// The modal dialogs as the tests play the operator: the save dialog answers
// with a chosen path or Cancel, and every call is kept for the checks.

#include "shell/Dialogs.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class RecordingDialogs final : public Dialogs {
public:
    struct SaveCall {
        QString title;
        QString presetPath;
        QString filters;
    };

    std::optional<QString> answer;    // the path the operator confirms; nothing is Cancel
    bool takesPreset = false;         // the operator confirms the offered name instead
    std::function<void()> whileOpen;  // runs while the save dialog is up
    std::function<void()> onMessage;  // runs while a message is up

    std::vector<SaveCall> saves;
    QStringList messages;

    void message(const QString& text) override;
    std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                    const QString& filters) override;
};
