#pragma once
// Opens a file or a folder in the desktop's default program for it, and tells
// when none could: on Linux through xdg-open, whose answer says whether a
// program took it; on Windows through the shell's association.

#include "base/Viewer.h"

#include <QObject>

class DesktopViewer final : public Viewer {
public:
    DesktopViewer() = default;
    DesktopViewer(const DesktopViewer&) = delete;
    DesktopViewer& operator=(const DesktopViewer&) = delete;
    ~DesktopViewer() override;

    void show(const QString& path, Failed failed = {}) override;

private:
    QObject openers_;  // the openers still running
};
