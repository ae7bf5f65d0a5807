#pragma once
// The window's seams for a benchmark that no one watches: messages and notices
// go to the error output, the save dialog is cancelled, nothing is shown in
// another program.

#include "base/Dialogs.h"
#include "base/Viewer.h"

#include <cstdio>

class QuietDialogs final : public Dialogs {
public:
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void notify(const QString& text) override { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); }
    void withdraw(const QString&) override {}
    void portNotice(const QString& text) override { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); }
    void closePortNotice() override {}
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

class NoViewer final : public Viewer {
public:
    void show(const QString&) override {}
};
