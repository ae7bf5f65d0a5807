#pragma once
// The Win32 communications calls the serial line makes on Windows, behind one
// small interface, so that a test can play the system: a device that goes
// away, a call that fails, an open that takes seconds. Each call gives the
// system's error code, 0 when it succeeded. Windows only.

#include <string>
#include <windows.h>

class CommCalls {
public:
    virtual ~CommCalls() = default;

    // The device opened for reading, shared with nobody; INVALID_HANDLE_VALUE
    // and the reason in `error` when it cannot be.
    virtual HANDLE open(const std::wstring& name, DWORD& error) = 0;
    virtual DWORD getState(HANDLE port, DCB& state) = 0;
    virtual DWORD setState(HANDLE port, DCB& state) = 0;
    virtual DWORD setTimeouts(HANDLE port, COMMTIMEOUTS& timeouts) = 0;
    // The sizes of the driver's receive and transmit queues.
    virtual DWORD setQueues(HANDLE port, DWORD receive, DWORD transmit) = 0;
    // The line's errors since the last call (CE_FRAME, ...) and what it holds.
    virtual DWORD clearErrors(HANDLE port, DWORD& errors, COMSTAT& status) = 0;
    virtual DWORD read(HANDLE port, char* into, DWORD size, DWORD& got) = 0;
    virtual void close(HANDLE port) = 0;
    // Whether the system's name table has `name` (QueryDosDeviceW): 0 when it
    // has, ERROR_INSUFFICIENT_BUFFER when it has and its target is long.
    virtual DWORD lookUp(const std::wstring& name) = 0;

    // The calls in use: the system's own, unless a test has put its own.
    static CommCalls& current();
    // `calls` in use from now on; nullptr brings the system's back.
    static void use(CommCalls* calls);
};
