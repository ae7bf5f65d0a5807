#include "shell/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

namespace {

// A box that holds nothing up. Not exec(): a nested event loop inside the
// tick would run the tick again. It belongs to the window and deletes itself
// when the operator closes it.
QMessageBox* showNotice(const QString& text, QWidget* parent)
{
    auto* box =
        new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

}  // namespace

void QtDialogs::notify(const QString& text)
{
    // The same trouble again (a cable that comes and goes) raises the box still
    // on screen instead of piling up another one.
    if (notice_ && notice_->text() == text) {
        notice_->raise();
        return;
    }
    notice_ = showNotice(text, parent_);
}

void QtDialogs::portNotice(const QString& text)
{
    // One port, one trouble at a time: news about it takes the box over.
    if (!portNotice_) {
        portNotice_ = showNotice(text, parent_);
        return;
    }
    portNotice_->setText(text);
    portNotice_->raise();
}

void QtDialogs::closePortNotice()
{
    if (portNotice_) portNotice_->close();  // it deletes itself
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
