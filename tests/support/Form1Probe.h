#pragma once
// The window's innards as the tests reach them: its logger's state, log and
// port under the names of the window's design, and its controls and timer,
// which the tests drive as the operator would. Made after the window, gone
// before it.

#include "acquisition/LogGridView.h"
#include "chart/ChartView.h"
#include "shell/Form1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct Form1Probe {
private:
    Form1& form_;

public:
    explicit Form1Probe(Form1& form)
        : form_(form),
          state(form.logger().state()),
          grid(form.logger().grid()),
          MSComm1(form.logger().port()),
          Timer1(form.Timer1),
          Picture1(form.Picture1),
          MSFlexGrid1(form.MSFlexGrid1),
          Frame2(form.Frame2),
          txtSqt(form.txtSqt),
          Label1(form.Label1),
          Label2(form.Label2),
          Combo1(form.Combo1),
          Command1(form.Command1),
          cmdExit(form.cmdExit),
          spreadsheet(form.spreadsheet_)
    {
    }

    // The window fitted to a screen's free area, with the window system's frame.
    void fitTo(const QRect& available, const QMargins& frame) { form_.fitTo(available, frame); }
    // The factor it is drawn at.
    double scale() const { return form_.scale_.factor(); }

    // Until the export under way (its dialog or its workbook) has ended, as the window's loop runs.
    void waitForExport(int timeoutMs = 60'000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (spreadsheet.busy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
    }

    WindowState& state;
    LogGrid& grid;
    SerialPort& MSComm1;
    QTimer& Timer1;
    ChartView* Picture1;
    LogGridView* MSFlexGrid1;
    QGroupBox* Frame2;
    std::array<QLineEdit*, 3> txtSqt;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* Combo1;
    QPushButton* Command1;
    QPushButton* cmdExit;
    SpreadsheetExport& spreadsheet;
};
