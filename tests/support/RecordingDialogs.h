#pragma once
// The dialogs as the tests play the operator: the save dialog answers with a
// chosen path or Cancel, and every call is kept for the checks. The viewer
// keeps the files it was asked to show.

#include "base/Dialogs.h"
#include "base/Viewer.h"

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
    QStringList messages;     // modal
    QStringList notices;      // non-modal
    QStringList portNotices;  // the port's notice: every text it was given
    bool portNoticeShown = false;

    void message(const QString& text) override
    {
        messages.append(text);
        if (onMessage) onMessage();
    }
    void notify(const QString& text) override { notices.append(text); }
    void portNotice(const QString& text) override
    {
        portNotices.append(text);
        portNoticeShown = true;
    }
    void closePortNotice() override { portNoticeShown = false; }
    std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                    const QString& filters) override
    {
        saves.push_back({title, presetPath, filters});
        if (whileOpen) whileOpen();
        if (takesPreset) return presetPath;
        return answer;
    }
};

class RecordingViewer final : public Viewer {
public:
    QStringList shown;
    void show(const QString& path) override { shown.append(path); }
};
