#pragma once
// The Runs window's view of a run's record: a line that says whether the run
// is as Varnel wrote it (or names the first line that is not) with its final
// fingerprint, and the pages Details (the details, to enter for a past run,
// and the history of each) and Events. The run being logged shows its details
// only: they are entered in the main window's Run details.

#include "meter/MeasureMode.h"
#include "viewer/RecordLoader.h"

#include <QTabWidget>

class DetailsForm;
class EventListModel;
class QLabel;
class QPlainTextEdit;
class QTableView;

class RecordView : public QTabWidget {
    Q_OBJECT
public:
    explicit RecordView(QWidget* parent = nullptr);

    // No run in view (`why` says so), or its record is being read.
    void clear(const QString& why);
    void showRecord(const ShownRecord& shown, MeasureMode mode, bool live);
    // Details entered were added to the run's events file, or could not be (why).
    void showAdded();
    void showAddFailure(const QString& why);

    QLabel* proofLabel = nullptr;  // the window places it where it stays in view
    DetailsForm* details = nullptr;
    QLabel* detailsNote = nullptr;
    QPlainTextEdit* history = nullptr;
    QTableView* events = nullptr;
    EventListModel* eventModel = nullptr;

Q_SIGNALS:
    // The operator entered details for the past run in view: as they were and as they are now.
    void detailsEdited(const RunDetails& before, const RunDetails& after);

private:
    QString shownPath_;
    RunDetails shownDetails_;  // as the record of the run in view has them, with the entries on their way
    int adding_ = 0;           // entries on their way to the file
};
