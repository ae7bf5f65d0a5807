#include "shell/RunDetailsWindow.h"

#include "acquisition/Logger.h"
#include "base/Guarded.h"
#include "viewer/DetailsForm.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

RunDetailsWindow::RunDetailsWindow(Logger& logger, QWidget* parent)
    : QWidget(parent, Qt::Window), logger_(logger)
{
    setObjectName(u"RunDetailsWindow"_qs);
    setWindowTitle(u"Run details"_qs);
    setAccessibleName(u"Run details"_qs);
    // Closing it never ends the program; the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    runLabel = new QLabel(this);
    runLabel->setObjectName(u"runLabel"_qs);
    runLabel->setAccessibleName(u"Run"_qs);
    runLabel->setWordWrap(true);
    layout->addWidget(runLabel);
    form = new DetailsForm(this);
    layout->addWidget(form);
    auto* note = new QLabel(
        u"Each field is recorded with its instant once you leave it or press Enter; "
        u"what was recorded before stays in the run's record."_qs,
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    resize(520, 320);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    connect(form, &DetailsForm::edited, this, [this](const RunDetails& details) {
        guarded("Run details", [&] { logger_.setDetails(details); });
    });
    connect(&logger_, &Logger::detailsChanged, this,
            [this] { guarded("Run details", [this] { showDetails(); }); });
    showDetails();
}

void RunDetailsWindow::showDetails()
{
    const MeasureMode mode = modeOf(logger_.state().lastMode);
    // The details entered here are already shown; a new run's come in whole.
    if (logger_.details() != form->details() || mode != form->mode())
        form->setDetails(logger_.details(), mode);
    runLabel->setText(u"Details of the run being logged, in "_qs +
                      (mode == MeasureMode::Ph ? u"pH"_qs : u"mV"_qs) +
                      u". A new run keeps the sample, the operator and the calibration, and begins with no "
                      u"note and no limits."_qs);
}
