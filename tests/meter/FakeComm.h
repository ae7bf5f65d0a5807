#pragma once
// The Win32 communications calls as a test plays them (CommCalls): a device
// that opens, holds what the test queues, fails a call with the code the test
// gives, goes from the name table, or keeps its opener waiting until the test
// lets it go. It counts what the serial line asked of it. In use while it lives.

#include "meter/CommCalls.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class FakeComm final : public CommCalls {
public:
    FakeComm();
    ~FakeComm() override;
    FakeComm(const FakeComm&) = delete;
    FakeComm& operator=(const FakeComm&) = delete;

    // What the device does from now on.
    void queue(const QByteArray& bytes);
    void failClearErrors(DWORD code);
    void failReads(DWORD code);
    void reportLineErrors(DWORD flags);  // with every clearErrors from now on
    void setLookUp(DWORD code);          // 0: the name is there
    // Opens wait until released (a Bluetooth port out of reach).
    void holdOpens();
    void releaseOpens();
    // Until every open begun has returned from the system's open.
    void awaitOpens();

    int opens() const;
    std::vector<HANDLE> closed() const;
    DWORD receiveQueue() const;
    DWORD transmitQueue() const;

    HANDLE open(const std::wstring& name, DWORD& error) override;
    DWORD getState(HANDLE port, DCB& state) override;
    DWORD setState(HANDLE port, DCB& state) override;
    DWORD setTimeouts(HANDLE port, COMMTIMEOUTS& timeouts) override;
    DWORD setQueues(HANDLE port, DWORD receive, DWORD transmit) override;
    DWORD clearErrors(HANDLE port, DWORD& errors, COMSTAT& status) override;
    DWORD read(HANDLE port, char* into, DWORD size, DWORD& got) override;
    void close(HANDLE port) override;
    DWORD lookUp(const std::wstring& name) override;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    QByteArray queued_;
    DWORD clearError_ = 0;
    DWORD readError_ = 0;
    DWORD lineErrors_ = 0;
    DWORD lookUp_ = 0;
    bool held_ = false;
    int opening_ = 0;
    int opens_ = 0;
    std::vector<HANDLE> closed_;
    DWORD receive_ = 0;
    DWORD transmit_ = 0;
};
