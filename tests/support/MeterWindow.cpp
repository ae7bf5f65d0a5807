#include "support/MeterWindow.h"

#include "meter/FrameEncoder.h"

#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

MeterWindow::MeterWindow(const QDateTime& start) : clock(start)
{
    devices.set(1, meter.slavePath());  // before start-up opens COM1
    ui.Timer1.stop();                   // the test is the timer
    form.Form_Load();
    if (!ui.MSComm1.isOpen()) throw std::runtime_error("the window did not open its meter's line");
}

void MeterWindow::tickAt(const QDateTime& at, const std::optional<Reading>& reading)
{
    clock.set(at);
    if (reading) {
        const auto frame = encodeFrame(*reading);
        if (!frame) throw std::invalid_argument("no frame carries this reading");
        if (!meter.write(*frame)) throw std::runtime_error("the meter's line is closed");
        // The tick reads what has reached the program's side of the line.
        const QDeadlineTimer deadline(5000);
        while (meter.queued() < frame->size() && !deadline.hasExpired()) QThread::usleep(200);
    }
    form.Timer1_Timer();
}
