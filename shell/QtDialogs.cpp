#include "shell/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

void QtDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

namespace {

// Shows a window above the one it belongs to. Given before that one is on
// screen (the port's notice at start-up), it waits for it: shown first, it
// would belong to it in name only, and a window manager (and Windows) would
// stack the window it speaks for over it.
class ShownAbove final : public QObject {
public:
    static void show(QWidget* box, QWidget* owner)
    {
        if (!owner || owner->isVisible()) {
            box->show();
            box->raise();
            return;
        }
        owner->installEventFilter(new ShownAbove(box));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Once the window is shown through; the box may have gone meanwhile.
            QTimer::singleShot(0, box_, [box = box_] { show(box, nullptr); });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    explicit ShownAbove(QWidget* box) : QObject(box), box_(box) {}
    QPointer<QWidget> box_;
};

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
    ShownAbove::show(box, parent);
    return box;
}

// The box goes; one still waiting for its window never shows.
void dismiss(QMessageBox* box)
{
    if (box->isVisible())
        box->close();  // it deletes itself
    else
        box->deleteLater();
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
        if (shown.notice == notice && shown.box) dismiss(shown.box);
}

void QtDialogs::portNotice(const QString& text)
{
    // One port, one trouble at a time: news about it takes the box over.
    if (!portNotice_) {
        portNotice_ = showNotice(text, parent_);
        return;
    }
    portNotice_->setText(text);
    if (portNotice_->isVisible()) portNotice_->raise();
}

void QtDialogs::closePortNotice()
{
    if (portNotice_) dismiss(portNotice_);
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
