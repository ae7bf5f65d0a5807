#pragma once
// Runs the event loop until a condition holds, for tests of what comes back
// from another thread or a timer.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// True once `done()` holds, false when `withinMs` went by first.
template <typename Done>
bool waitUntil(Done done, int withinMs)
{
    QDeadlineTimer deadline(withinMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
