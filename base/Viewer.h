#pragma once
// Shows a saved file or a folder to the operator in the desktop's program for
// it; tests replace it.

#include "base/Error.h"

#include <QString>

#include <functional>

class Viewer {
public:
    // Why nothing could show it: no program is set to open it, or the desktop's
    // opener is missing. Told once, at once or after show() has returned.
    using Failed = std::function<void(const Error& why)>;

    virtual ~Viewer() = default;
    // Hands `path` to the desktop's program for it and returns; `failed`, when
    // given, hears of it if nothing could show it. The file is kept either way.
    virtual void show(const QString& path, Failed failed = {}) = 0;
};
