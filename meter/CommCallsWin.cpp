#include "meter/CommCalls.h"

#include <atomic>

namespace {
DWORD result(BOOL ok)
{
    return ok ? 0 : GetLastError();
}

class SystemCalls final : public CommCalls {
public:
    HANDLE open(const std::wstring& name, DWORD& error) override
    {
        const HANDLE port = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        error = port == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        return port;
    }
    DWORD getState(HANDLE port, DCB& state) override { return result(GetCommState(port, &state)); }
    DWORD setState(HANDLE port, DCB& state) override { return result(SetCommState(port, &state)); }
    DWORD setTimeouts(HANDLE port, COMMTIMEOUTS& timeouts) override
    {
        return result(SetCommTimeouts(port, &timeouts));
    }
    DWORD setQueues(HANDLE port, DWORD receive, DWORD transmit) override
    {
        return result(SetupComm(port, receive, transmit));
    }
    DWORD clearErrors(HANDLE port, DWORD& errors, COMSTAT& status) override
    {
        return result(ClearCommError(port, &errors, &status));
    }
    DWORD read(HANDLE port, char* into, DWORD size, DWORD& got) override
    {
        return result(ReadFile(port, into, size, &got, nullptr));
    }
    void close(HANDLE port) override { CloseHandle(port); }
    DWORD lookUp(const std::wstring& name) override
    {
        wchar_t target[512];
        return QueryDosDeviceW(name.c_str(), target, 512) != 0 ? 0 : GetLastError();
    }
};

SystemCalls systemCalls;
std::atomic<CommCalls*> inUse{&systemCalls};
}  // namespace

CommCalls& CommCalls::current()
{
    return *inUse.load();
}

void CommCalls::use(CommCalls* calls)
{
    inUse.store(calls ? calls : &systemCalls);
}
