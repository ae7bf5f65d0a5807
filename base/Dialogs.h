#pragma once
// The dialogs and messages the window shows; tests replace them so no person is needed.

#include <QString>

#include <optional>

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message with an OK button only, captioned with the program's title.
    virtual void message(const QString& text) = 0;
    // The same message without holding anything up: it shows and the caller goes
    // on at once, so it can be given in the middle of the acquisition tick.
    virtual void notify(const QString& text) = 0;
    // The notice that the meter's port cannot be read: like notify(), but there
    // is one at most; the same text again raises it, another text replaces its own.
    virtual void portNotice(const QString& text) = 0;
    // The port's notice goes, when it is on screen: readings can flow again.
    virtual void closePortNotice() = 0;
    // A modal save dialog; the chosen path, or nothing when the operator cancels.
    virtual std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                            const QString& filters) = 0;
};
