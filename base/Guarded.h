#pragma once
// Where a failure stops: the step is abandoned, the program keeps running and
// says on stderr what failed.

#include <QtGlobal>

#include <exception>

template <typename Step>
void guarded(const char* name, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qWarning("%s: %s", name, e.what());
    }
}
