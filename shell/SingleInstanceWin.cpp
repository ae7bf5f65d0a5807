#include "shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace {
// WM_COPYDATA's tag for a Varnel request.
constexpr ULONG_PTR requestTag = 0x5641524eu;  // "VARN"
constexpr DWORD longestRequest = 64 * 1024;

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}
}  // namespace

struct SingleInstance::Native {
    HANDLE mutex = nullptr;
    HWND window = nullptr;
    std::wstring className;
    QPointer<SingleInstance> owner;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
        auto* native = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!native || !data || data->dwData != requestTag || data->cbData > longestRequest) return FALSE;
        const auto request = decode(QByteArray(static_cast<const char*>(data->lpData), data->cbData));
        if (!request) return FALSE;
        // Answered at once; what it asks for is opened once the caller has let go.
        QMetaObject::invokeMethod(
            native->owner.data(),
            [owner = native->owner, r = *request] {
                if (owner) Q_EMIT owner->requested(r);
            },
            Qt::QueuedConnection);
        return TRUE;
    }
};

SingleInstance::SingleInstance(const QString& journalFolder, QObject* parent)
    : QObject(parent), native_(std::make_unique<Native>())
{
    // The session is the mutex's namespace (Local\) and the message-only windows' desktop.
    key_ = journalFolder.toLower();
    native_->className = wide(name());
    native_->owner = this;
}

SingleInstance::~SingleInstance()
{
    if (native_->window) DestroyWindow(native_->window);
    if (native_->mutex) CloseHandle(native_->mutex);
}

bool SingleInstance::claim()
{
    Native& n = *native_;
    // The mutex is the running Varnel's as long as it lives, however it ends.
    n.mutex = CreateMutexW(nullptr, FALSE, wide(u"Local\\"_qs + name()).c_str());
    if (n.mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(n.mutex);
        n.mutex = nullptr;
        return false;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Native::procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = n.className.c_str();
    RegisterClassExW(&windowClass);
    n.window = CreateWindowExW(0, n.className.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
    if (n.window) SetWindowLongPtrW(n.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&n));
    return true;
}

bool SingleInstance::handOver(const Request& request, int timeoutMs)
{
    QByteArray message = encode(request);
    const QDeadlineTimer deadline(timeoutMs);
    // The running one may still be starting: until its window is made, it is not found.
    while (!deadline.hasExpired()) {
        const HWND running = FindWindowExW(HWND_MESSAGE, nullptr, native_->className.c_str(), nullptr);
        if (!running) {
            Sleep(50);
            continue;
        }
        // This start is what the user just did: the running one may come to the front.
        DWORD process = 0;
        GetWindowThreadProcessId(running, &process);
        AllowSetForegroundWindow(process);
        COPYDATASTRUCT data{requestTag, static_cast<DWORD>(message.size()), message.data()};
        DWORD_PTR answer = FALSE;
        const auto waitMs = static_cast<UINT>(std::max<qint64>(deadline.remainingTime(), 1));
        if (!SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                 SMTO_ABORTIFHUNG | SMTO_BLOCK, waitMs, &answer))
            return false;
        return answer == TRUE;
    }
    return false;
}
