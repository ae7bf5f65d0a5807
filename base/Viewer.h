#pragma once
// Shows a saved file to the operator in the desktop's program for it; tests replace it.

#include <QString>

class Viewer {
public:
    virtual ~Viewer() = default;
    virtual void show(const QString& path) = 0;
};
