#include "shell/ConsoleText.h"

#include <cstdio>

void tellOnConsole(const QString& text, ConsoleStream stream)
{
    std::FILE* to = stream == ConsoleStream::Output ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}
