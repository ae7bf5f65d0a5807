#pragma once
// Opens a file in the desktop's default program for it.

#include "base/Viewer.h"

class DesktopViewer final : public Viewer {
public:
    void show(const QString& path) override;
};
