#include "shell/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::notify(const QString& text)
{
    // Not exec(): a nested event loop inside the tick would run the tick again.
    // The box belongs to the window and deletes itself when the operator closes it.
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                                parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& presetPath, const QString& filters)
{
    // The dialog asks before replacing an existing file.
    const QString path = QFileDialog::getSaveFileName(parent_, title, presetPath, filters);
    if (path.isEmpty()) return std::nullopt;
    return path;
}
