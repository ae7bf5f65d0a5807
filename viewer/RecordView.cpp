#include "viewer/RecordView.h"

#include "viewer/DetailsForm.h"
#include "viewer/EventListModel.h"
#include "viewer/RunTexts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString historyText(const RunRecord& record)
{
    QStringList lines;
    for (const RecordedEvent& e : record.events) {
        if (!e.kind || !RunEvent::isDetail(*e.kind)) continue;
        lines << runtext::instantText(e.at, e.offset) + u"  "_qs + e.name + u": "_qs +
                     (e.details.isEmpty() ? u"(none)"_qs : e.details);
    }
    for (std::size_t i = 0; i < RunRecord::detailCount; ++i) {
        // Which were entered after the run, told once at the end: the list stays in the file's order.
        for (const DetailChange& c : record.history[i])
            if (c.afterEnd) {
                lines << QString() << u"Entries after the run's end were added from the Runs window."_qs;
                return lines.join(u'\n');
            }
    }
    return lines.isEmpty() ? u"No details were recorded for this run."_qs : lines.join(u'\n');
}
}  // namespace

RecordView::RecordView(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(u"recordView"_qs);
    setAccessibleName(u"Run record"_qs);
    setDocumentMode(true);
    tabBar()->setAccessibleName(u"Statistics, details and events"_qs);
    proofLabel = new QLabel(this);
    proofLabel->setObjectName(u"proofLabel"_qs);
    proofLabel->setAccessibleName(u"Proof"_qs);
    proofLabel->setWordWrap(true);
    proofLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The details scroll where the window is short (a laptop's screen): the
    // statistics beside them stay whole.
    auto* detailsScroll = new QScrollArea(this);
    detailsScroll->setObjectName(u"detailsPage"_qs);
    detailsScroll->setWidgetResizable(true);
    detailsScroll->setFrameShape(QFrame::NoFrame);
    auto* detailsPage = new QWidget(detailsScroll);
    auto* layout = new QVBoxLayout(detailsPage);
    details = new DetailsForm(detailsPage);
    layout->addWidget(details);
    detailsNote = new QLabel(detailsPage);
    detailsNote->setObjectName(u"detailsNote"_qs);
    detailsNote->setAccessibleName(u"About these details"_qs);
    detailsNote->setWordWrap(true);
    layout->addWidget(detailsNote);
    history = new QPlainTextEdit(detailsPage);
    history->setObjectName(u"detailsHistory"_qs);
    history->setAccessibleName(u"Details history"_qs);
    history->setReadOnly(true);
    layout->addWidget(history, 1);
    detailsScroll->setWidget(detailsPage);
    addTab(detailsScroll, u"Details"_qs);

    eventModel = new EventListModel(this);
    events = new QTableView(this);
    events->setObjectName(u"eventList"_qs);
    events->setAccessibleName(u"Events"_qs);
    events->setModel(eventModel);
    events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    events->setSelectionBehavior(QAbstractItemView::SelectRows);
    events->verticalHeader()->hide();
    events->horizontalHeader()->setStretchLastSection(false);
    events->horizontalHeader()->setSectionResizeMode(EventListModel::Details, QHeaderView::Stretch);
    events->setColumnWidth(EventListModel::Number, 50);
    events->setColumnWidth(EventListModel::At, 150);
    events->setColumnWidth(EventListModel::Event, 170);
    events->setColumnWidth(EventListModel::Readings, 80);
    addTab(events, u"Events"_qs);

    connect(details, &DetailsForm::edited, this, [this](const RunDetails& after) {
        // The form already shows them; the file has them once the record is read again.
        ++adding_;
        Q_EMIT detailsEdited(shownDetails_, after);
        shownDetails_ = after;
    });
    clear(u"No run open."_qs);
}

void RecordView::clear(const QString& why)
{
    proofLabel->setText(why);
    proofLabel->setAccessibleDescription(why);
    details->setDetails({}, MeasureMode::Ph);
    details->problem->clear();
    details->setReadOnly(true);
    shownDetails_ = {};
    shownPath_.clear();
    adding_ = 0;
    detailsNote->clear();
    history->clear();
    eventModel->setEvents({});
}

void RecordView::showRecord(const ShownRecord& shown, MeasureMode mode, bool live)
{
    const RunProof& proof = shown.proof;
    QString text = u"Record: "_qs + proof.word + u" \u2014 "_qs + proof.text + u'.';
    if (!proof.fingerprint.isEmpty())
        text += (live ? u"\nFinal fingerprint so far: "_qs : u"\nFinal fingerprint: "_qs) +
                QString::fromLatin1(proof.fingerprint);
    proofLabel->setText(text);
    proofLabel->setAccessibleDescription(text);
    const RunDetails now = shown.record.details();
    if (shown.path != shownPath_) {
        details->problem->clear();
        adding_ = 0;
    }
    // While entries are on their way the form is ahead of the file; once they
    // are in, the file says what counts.
    if (shown.path != shownPath_ || (adding_ == 0 && now != details->details()))
        details->setDetails(now, mode);
    shownPath_ = shown.path;
    if (adding_ == 0) shownDetails_ = now;
    details->setReadOnly(live);
    detailsNote->setText(live ? u"This run is being logged: its details are entered in the main window's "
                                u"Run details (Ctrl+D there)."_qs
                              : u"Details entered here are added to the run's events file as dated entries; "
                                u"what was recorded before stays as it was."_qs);
    history->setPlainText(historyText(shown.record));
    eventModel->setEvents(shown.record.events);
}

void RecordView::showAdded()
{
    adding_ = std::max(0, adding_ - 1);
}

void RecordView::showAddFailure(const QString& why)
{
    adding_ = std::max(0, adding_ - 1);
    details->problem->setText(u"Not added to the run's record: "_qs + why + u'.');
}
