#pragma once
// The dialogs and messages the window shows; tests replace them so no person is needed.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// A notice that notify() put on screen, to take down again with withdraw().
struct Notice {
    std::uint64_t id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Notice, Notice) = default;
};

class Dialogs {
public:
    // The path the operator chose in a save dialog, or nothing for Cancel.
    using SaveChosen = std::function<void(const std::optional<QString>& path)>;

    virtual ~Dialogs() = default;
    // A modal message with an OK button only, captioned with the program's title.
    virtual void message(const QString& text) = 0;
    // The same message without holding anything up: it shows and the caller goes
    // on at once, so it can be given in the middle of the acquisition tick. The
    // same text again, while its notice is up, raises that notice.
    virtual Notice notify(const QString& text) = 0;
    // Takes the notice down, if it is still showing: its trouble is over.
    virtual void withdraw(Notice notice) = 0;
    // The notice that the meter's port cannot be read: like notify(), but there
    // is one at most; the same text again raises it, another text replaces its own.
    virtual void portNotice(const QString& text) = 0;
    // The port's notice goes, when it is on screen: readings can flow again.
    virtual void closePortNotice() = 0;
    // A save dialog that holds nothing up: it returns at once, the window's
    // events (the tick among them) go on in the window's own loop while it is
    // open, and `chosen` is called once the operator has closed it.
    virtual void saveFile(const QString& title, const QString& presetPath, const QString& filters,
                          SaveChosen chosen) = 0;
};
