#pragma once
// The modal dialogs the window shows; tests replace them so no person is needed.

#include <QString>
#include <optional>

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message with an OK button only, captioned with the program's title.
    virtual void message(const QString& text) = 0;
    // A modal save dialog; the chosen path, or nothing when the operator cancels.
    virtual std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                            const QString& filters) = 0;
};
