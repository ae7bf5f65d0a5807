#pragma once
// Where a failure stops: the step is abandoned, the program keeps running and
// reports what failed through the one failure category, which the tests watch.

#include <QLoggingCategory>

#include <exception>

// "varnel.failure": every failure the program catches and survives goes here.
Q_DECLARE_LOGGING_CATEGORY(failureLog)

template <typename Step>
void guarded(const char* name, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(failureLog, "%s: %s", name, e.what());
    }
}
