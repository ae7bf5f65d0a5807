#pragma once
// What the command line tells the person who typed it: the help, the version,
// a mistake. On Windows, whose window program has no console of its own, the
// console it was started from, or a message box where there is none.

#include <QString>

enum class ConsoleStream { Output, Error };

void tellOnConsole(const QString& text, ConsoleStream stream);
