#pragma once
// Opens a file in the desktop's default program for it: on Linux through
// xdg-open, whose end tells whether a program took it; on Windows through the
// shell's file associations.

#include "base/Viewer.h"

#include <QObject>

class DesktopViewer final : public QObject, public Viewer {
public:
    using Viewer::show;
    void show(const QString& path, const Failed& failed) override;
};
