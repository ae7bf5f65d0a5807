#pragma once
// Stands in for the desktop's spreadsheet program: keeps the paths it was asked to show.

#include "shell/Viewer.h"

#include <QStringList>

class RecordingViewer final : public Viewer {
public:
    QStringList shown;
    void show(const QString& path) override { shown.append(path); }
};
