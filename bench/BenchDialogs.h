#pragma once
// The dialogs and the viewer for a benchmark: nobody answers but the benchmark.
// A message or notice goes to the error output (or stops the benchmark where
// none may come), and the save dialog confirms `target` at once.

#include "base/Dialogs.h"
#include "base/Viewer.h"

#include <cstdio>
#include <stdexcept>

class BenchDialogs final : public Dialogs {
public:
    // A message or notice stops the benchmark: the work it times failed.
    bool strict = false;
    // The save dialog's answer; empty: Cancel.
    QString target;

    void message(const QString& text) override { tell("message", text); }
    Notice notify(const QString& text) override
    {
        tell("notice", text);
        return Notice{++notices_};
    }
    void withdraw(Notice) override {}
    void portNotice(const QString& text) override { tell("port notice", text); }
    void closePortNotice() override {}
    void saveFile(const QString&, const QString&, const QString&, SaveChosen chosen) override
    {
        chosen(target.isEmpty() ? std::nullopt : std::optional<QString>(target));
    }

private:
    void tell(const char* what, const QString& text)
    {
        if (strict) throw std::runtime_error(text.toStdString());
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(text));
    }
    std::uint64_t notices_ = 0;
};

class NoViewer final : public Viewer {
public:
    void show(const QString&, const Failed&) override {}
};
