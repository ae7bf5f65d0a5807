#pragma once
// Dialogs for the journal's tests: keeps every notice, fails the test on any modal box.

#include "shell/Dialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

class RecordingDialogs final : public Dialogs {
public:
    void message(const QString& text) override { ADD_FAILURE() << "modal message: " << text.toStdString(); }
    void notify(const QString& text) override { notices.append(text); }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }

    QStringList notices;
};
