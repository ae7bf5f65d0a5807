#include "support/RecordedRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstring>
#include <stdexcept>

RecordedRun::RecordedRun()
{
    if (!link.pointAt(meter->slavePath())) throw std::runtime_error("the meter's device link cannot be made");
    devices.set(1, link.path());
    logger = std::make_unique<Logger>(clock, dialogs);
    logger->start();
    if (!logger->port().isOpen()) throw std::runtime_error("the logger did not open its meter's line");
}

void sendFrame(Pty& meter, const char* frame)
{
    if (!meter.write(frame)) throw std::runtime_error("the meter's line is closed");
    // The tick reads what has reached the program's side of the line.
    const QDeadlineTimer deadline(5000);
    while (meter.queued() < static_cast<int>(std::strlen(frame)) && !deadline.hasExpired())
        QThread::usleep(200);
}

void RecordedRun::tick(const char* frame)
{
    if (frame) sendFrame(*meter, frame);
    QCoreApplication::processEvents();
    clock.advance(1);
    logger->tick();
}

void RecordedRun::every(int seconds, const char* frame)
{
    for (int i = 0; i < seconds; ++i) tick(frame);
}

void RecordedRun::pullCable()
{
    meter->closeMaster();
    link.remove();
    tick();
}

void RecordedRun::plugBack()
{
    meter = std::make_unique<Pty>();
    if (!link.pointAt(meter->slavePath())) throw std::runtime_error("the meter's device link cannot be made");
    tick();
}

QString RecordedRun::finish()
{
    const QString path = logger->journal().path();
    logger->finish();
    return path;
}
