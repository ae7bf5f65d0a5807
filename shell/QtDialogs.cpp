#include "shell/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& presetPath, const QString& filters)
{
    // The dialog asks before replacing an existing file.
    const QString path = QFileDialog::getSaveFileName(parent_, title, presetPath, filters);
    if (path.isEmpty()) return std::nullopt;
    return path;
}
