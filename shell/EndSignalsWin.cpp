#include "shell/EndSignals.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <thread>
#include <windows.h>

namespace {
// How long the end of the session or of the console waits for the owner.
// Windows gives a console's close five seconds; a session waits longer.
constexpr DWORD consoleWaitMs = 4500;
constexpr DWORD sessionWaitMs = 15000;

// Made on the owner's thread, and never freed: the system's threads may still
// look at it while the process ends.
struct Ending {
    std::mutex lock;
    QObject* alive = nullptr;  // a child of the owner, while it lives
    std::function<void()> close;
    HANDLE gone = nullptr;  // set once the owner is destroyed
    bool asked = false;

    // From any thread: the owner's thread closes; false when it was asked before.
    bool ask()
    {
        const std::lock_guard guard(lock);
        if (asked) return false;
        asked = true;
        if (alive) QMetaObject::invokeMethod(alive, close, Qt::QueuedConnection);
        return true;
    }
    // Until the owner is gone, at most `ms`.
    void await(DWORD ms) const { WaitForSingleObject(gone, ms); }
};

Ending* ending = nullptr;

// Destroyed with the owner's children, after the owner's own destructor has
// done its part (the journal's last try).
class Sentinel : public QObject {
public:
    explicit Sentinel(QObject& owner) : QObject(&owner) {}
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    ~Sentinel() override
    {
        const std::lock_guard guard(ending->lock);
        ending->alive = nullptr;
        SetEvent(ending->gone);
    }
};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // The second press ends the program at once, as the system would.
            if (!ending->ask()) return FALSE;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends when this returns.
            ending->ask();
            ending->await(consoleWaitMs);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK sessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION) return TRUE;  // nothing here holds the session up
    if (message == WM_ENDSESSION) {
        // The session ends once every window has answered: this one answers
        // when the program has closed as Exit closes it.
        if (wParam) {
            ending->ask();
            ending->await(sessionWaitMs);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A hidden top-level window of its own, on a thread of its own, so that it
// can wait for the owner's thread to close the program while it answers
// WM_ENDSESSION. (A message-only window hears no session's end.)
void watchSession()
{
    WNDCLASSW type{};
    type.lpfnWndProc = sessionWindow;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"VarnelSessionEnd";
    if (!RegisterClassW(&type)) return;
    const HWND window = CreateWindowExW(0, type.lpszClassName, L"Varnel session end", WS_OVERLAPPED, 0, 0, 0,
                                        0, nullptr, nullptr, type.hInstance, nullptr);
    if (!window) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
}  // namespace

void closeOnEndSignals(QObject& owner, std::function<void()> close)
{
    if (!ending) {
        ending = new Ending;
        ending->gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(onConsoleEvent, TRUE);
        std::thread(watchSession).detach();
    }
    const std::lock_guard guard(ending->lock);
    if (ending->alive) return;  // one owner at a time
    ResetEvent(ending->gone);
    ending->asked = false;
    ending->close = std::move(close);
    ending->alive = new Sentinel(owner);
}
