#include "FakeComm.h"

#include <cstring>

FakeComm::FakeComm()
{
    CommCalls::use(this);
}

FakeComm::~FakeComm()
{
    // An open on its own thread may still be under way, or about to close what
    // it opened once left: every handle is closed before the calls go.
    releaseOpens();
    std::unique_lock wait(lock_);
    changed_.wait_for(wait, std::chrono::seconds(10),
                      [this] { return opening_ == 0 && closed_.size() == static_cast<std::size_t>(opens_); });
    wait.unlock();
    CommCalls::use(nullptr);
}

void FakeComm::queue(const QByteArray& bytes)
{
    const std::lock_guard guard(lock_);
    queued_ += bytes;
}

void FakeComm::failClearErrors(DWORD code)
{
    const std::lock_guard guard(lock_);
    clearError_ = code;
}

void FakeComm::failReads(DWORD code)
{
    const std::lock_guard guard(lock_);
    readError_ = code;
}

void FakeComm::reportLineErrors(DWORD flags)
{
    const std::lock_guard guard(lock_);
    lineErrors_ = flags;
}

void FakeComm::setLookUp(DWORD code)
{
    const std::lock_guard guard(lock_);
    lookUp_ = code;
}

void FakeComm::holdOpens()
{
    const std::lock_guard guard(lock_);
    held_ = true;
}

void FakeComm::releaseOpens()
{
    {
        const std::lock_guard guard(lock_);
        held_ = false;
    }
    changed_.notify_all();
}

void FakeComm::awaitOpens()
{
    std::unique_lock wait(lock_);
    changed_.wait(wait, [this] { return opening_ == 0; });
}

int FakeComm::opens() const
{
    const std::lock_guard guard(lock_);
    return opens_;
}

std::vector<HANDLE> FakeComm::closed() const
{
    const std::lock_guard guard(lock_);
    return closed_;
}

DWORD FakeComm::receiveQueue() const
{
    const std::lock_guard guard(lock_);
    return receive_;
}

DWORD FakeComm::transmitQueue() const
{
    const std::lock_guard guard(lock_);
    return transmit_;
}

HANDLE FakeComm::open(const std::wstring&, DWORD& error)
{
    std::unique_lock wait(lock_);
    ++opening_;
    changed_.wait(wait, [this] { return !held_; });
    --opening_;
    changed_.notify_all();
    // A device gone from the name table does not open.
    if (lookUp_ == ERROR_FILE_NOT_FOUND) {
        error = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    ++opens_;
    error = 0;
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x1000 + opens_));
}

DWORD FakeComm::getState(HANDLE, DCB&)
{
    return 0;
}

DWORD FakeComm::setState(HANDLE, DCB&)
{
    return 0;
}

DWORD FakeComm::setTimeouts(HANDLE, COMMTIMEOUTS&)
{
    return 0;
}

DWORD FakeComm::setQueues(HANDLE, DWORD receive, DWORD transmit)
{
    const std::lock_guard guard(lock_);
    receive_ = receive;
    transmit_ = transmit;
    return 0;
}

DWORD FakeComm::clearErrors(HANDLE, DWORD& errors, COMSTAT& status)
{
    const std::lock_guard guard(lock_);
    if (clearError_) return clearError_;
    errors = lineErrors_;
    status = COMSTAT{};
    status.cbInQue = static_cast<DWORD>(queued_.size());
    return 0;
}

DWORD FakeComm::read(HANDLE, char* into, DWORD size, DWORD& got)
{
    const std::lock_guard guard(lock_);
    got = 0;
    if (readError_) return readError_;
    got = std::min<DWORD>(size, static_cast<DWORD>(queued_.size()));
    std::memcpy(into, queued_.constData(), got);
    queued_.remove(0, got);
    return 0;
}

void FakeComm::close(HANDLE port)
{
    {
        const std::lock_guard guard(lock_);
        closed_.push_back(port);
    }
    changed_.notify_all();
}

DWORD FakeComm::lookUp(const std::wstring&)
{
    const std::lock_guard guard(lock_);
    return lookUp_;
}
