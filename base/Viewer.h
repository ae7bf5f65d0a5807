#pragma once
// Shows a saved file (or a folder) to the operator in the desktop's program
// for it; tests replace it.

#include <QString>

#include <functional>

class Viewer {
public:
    // Why the file could not be shown, in the operator's words.
    using Failed = std::function<void(const QString& reason)>;

    virtual ~Viewer() = default;
    // Shows the file. When it cannot be shown (no program is set for such
    // files, or none to start one with), `failed` hears why, once: at once,
    // or later, when the desktop's opener ends.
    virtual void show(const QString& path, const Failed& failed) = 0;
    // The same, telling nobody.
    void show(const QString& path) { show(path, {}); }
};
