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
    QStringList notices;      // non-modal, in the order given
    QStringList withdrawn;    // the texts of notices taken down again
    QStringList portNotices;  // the port's notice: every text it was given
    bool portNoticeShown = false;

    void message(const QString& text) override
    {
        messages.append(text);
        if (onMessage) onMessage();
    }
    Notice notify(const QString& text) override
    {
        notices.append(text);
        return Notice{static_cast<std::uint64_t>(notices.size())};
    }
    void withdraw(Notice notice) override
    {
        if (notice.id >= 1 && notice.id <= static_cast<std::uint64_t>(notices.size()))
            withdrawn.append(notices[static_cast<qsizetype>(notice.id - 1)]);
    }
    // The notices given and not taken down again.
    QStringList showing() const
    {
        QStringList up = notices;
        for (const QString& t : withdrawn) up.removeOne(t);
        return up;
    }
    void portNotice(const QString& text) override
    {
        portNotices.append(text);
        portNoticeShown = true;
    }
    void closePortNotice() override { portNoticeShown = false; }
    // The operator answers at once, after whileOpen has run.
    void saveFile(const QString& title, const QString& presetPath, const QString& filters,
                  SaveChosen chosen) override
    {
        saves.push_back({title, presetPath, filters});
        if (whileOpen) whileOpen();
        chosen(takesPreset ? std::optional<QString>(presetPath) : answer);
    }
};

class RecordingViewer final : public Viewer {
public:
    QStringList shown;
    std::optional<QString> cannot;  // why no file can be shown, when none can
    void show(const QString& path, const Failed& failed) override
    {
        shown.append(path);
        if (cannot && failed) failed(*cannot);
    }
};
