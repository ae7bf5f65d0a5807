#pragma once
// The real modal dialogs: QMessageBox and QFileDialog, captioned with the program's title.

#include "base/Dialogs.h"

#include <QPointer>

class QMessageBox;
class QWidget;

class QtDialogs final : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(const QString& text) override;
    void notify(const QString& text) override;
    void portNotice(const QString& text) override;
    void closePortNotice() override;
    std::optional<QString> saveFile(const QString& title, const QString& presetPath,
                                    const QString& filters) override;

private:
    QWidget* parent_ = nullptr;
    QPointer<QMessageBox> notice_;      // the notice still on screen, if any
    QPointer<QMessageBox> portNotice_;  // the port's notice still on screen, if any
};
