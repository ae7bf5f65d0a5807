#include "shell/ConsoleText.h"

#include <windows.h>

void tellOnConsole(const QString& text, ConsoleStream stream)
{
    const DWORD which = stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    // Output sent to a file or a pipe goes there; otherwise to the console that
    // started the program; with none, into a box on the screen.
    HANDLE handle = GetStdHandle(which);
    DWORD type = handle && handle != INVALID_HANDLE_VALUE ? GetFileType(handle) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_UNKNOWN && AttachConsole(ATTACH_PARENT_PROCESS)) {
        handle = GetStdHandle(which);
        type = handle && handle != INVALID_HANDLE_VALUE ? GetFileType(handle) : FILE_TYPE_UNKNOWN;
    }
    DWORD written = 0;
    if (type == FILE_TYPE_CHAR) {
        const std::wstring wide = text.toStdWString();
        WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else if (type != FILE_TYPE_UNKNOWN) {
        const QByteArray utf8 = text.toUtf8();
        WriteFile(handle, utf8.constData(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    } else {
        MessageBoxW(nullptr, text.toStdWString().c_str(), L"Varnel",
                    stream == ConsoleStream::Error ? MB_ICONERROR : MB_ICONINFORMATION);
    }
}
