#pragma once
// The real dialogs: QMessageBox and QFileDialog, captioned with the program's title.

#include "base/Dialogs.h"

#include <QPointer>

#include <vector>

class QMessageBox;
class QWidget;

class QtDialogs final : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(const QString& text) override;
    Notice notify(const QString& text) override;
    void withdraw(Notice notice) override;
    void portNotice(const QString& text) override;
    void closePortNotice() override;
    void saveFile(const QString& title, const QString& presetPath, const QString& filters,
                  SaveChosen chosen) override;

private:
    struct Shown {
        Notice notice;
        QPointer<QMessageBox> box;  // null once the operator closed it
    };
    QWidget* parent_ = nullptr;
    std::vector<Shown> notices_;
    std::uint64_t lastNotice_ = 0;
    QPointer<QMessageBox> portNotice_;  // the port's notice still on screen, if any
};
