#pragma once
// The "Run details" window beside the main window: the details of the run
// being logged (sample, operator, calibration, note, limits), entered while it
// goes on. Each field counts once it is left or Enter is pressed, and is
// recorded by the logger with its instant; the window follows the logger into
// a new run. It holds nothing up: the main window logs on while it is open.

#include <QWidget>

class DetailsForm;
class Logger;
class QLabel;

class RunDetailsWindow : public QWidget {
    Q_OBJECT
public:
    RunDetailsWindow(Logger& logger, QWidget* parent = nullptr);

    DetailsForm* form = nullptr;
    QLabel* runLabel = nullptr;  // which run the details are of

private:
    // The logger's details, and the run they belong to.
    void showDetails();

    Logger& logger_;
};
