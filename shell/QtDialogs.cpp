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

Notice QtDialogs::notify(const QString& text)
{
    // The same trouble again (a cable that comes and goes) raises the box still
    // on screen instead of piling up another one.
    std::erase_if(notices_, [](const Shown& shown) { return shown.box.isNull(); });
    for (const Shown& shown : notices_) {
        if (shown.box->text() == text) {
            shown.box->raise();
            return shown.notice;
        }
    }
    const Notice notice{++lastNotice_};
    notices_.push_back({notice, showNotice(text, parent_)});
    return notice;
}

void QtDialogs::withdraw(Notice notice)
{
    for (const Shown& shown : notices_)
        if (shown.notice == notice && shown.box) shown.box->close();  // it deletes itself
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

void QtDialogs::saveFile(const QString& title, const QString& presetPath, const QString& filters,
                         SaveChosen chosen)
{
    // Opened, not run: its own loop would hold up the window's (and the
    // system's native dialog would run in the window's thread, where Wine's
    // holds up the timer). Qt then shows a native dialog from a thread of its own.
    auto* dialog = new QFileDialog(parent_, title, presetPath, filters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets the workbook's, before the dialog asks
    // whether to replace an existing file of that name.
    dialog->setDefaultSuffix(u"xlsx"_qs);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, chosen = std::move(chosen)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty())
                             chosen(std::nullopt);
                         else
                             chosen(files.constFirst());
                     });
    dialog->open();
}
