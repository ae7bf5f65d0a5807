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
    // The same trouble again (a cable that comes and goes) raises the box still
    // on screen instead of piling up another one.
    std::erase_if(notices_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    for (const QPointer<QMessageBox>& box : notices_) {
        if (box->text() == text) {
            box->raise();
            return;
        }
    }
    // Not exec(): a nested event loop inside the tick would run the tick again.
    // The box belongs to the window and deletes itself when the operator closes it.
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                                parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
    notices_.emplace_back(box);
}

void QtDialogs::withdraw(const QString& text)
{
    for (const QPointer<QMessageBox>& box : notices_)
        if (box && box->text() == text) box->close();
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& presetPath,
                                           const QString& filters)
{
    QFileDialog dialog(parent_, title, presetPath, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets the workbook's, before the dialog asks
    // whether to replace an existing file of that name.
    dialog.setDefaultSuffix(u"xlsx"_qs);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
