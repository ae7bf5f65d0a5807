#include "viewer/Background.h"

#include <QMetaObject>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace {
// The threads the jobs run on. One that finished its job waits for the next and
// never ends, so that no thread of the program ends before the program does:
// where the C++ runtime runs a thread's thread_local destructors after it freed
// their storage (MinGW's), a thread that used Qt's regular expressions, as its
// folder listings do, would crash as it ended. A job blocked in a call keeps
// its thread; the next job gets another.
class Workers {
public:
    // Never destroyed: its threads may still wait, or be blocked in a job, as the program ends.
    static Workers& all()
    {
        static auto* workers = new Workers;
        return *workers;
    }

    void run(std::function<void()> job)
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > free_) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (...) {
                jobs_.pop_back();
                throw;
            }
            ++free_;
        }
        wake_.notify_one();
    }

private:
    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            --free_;
            {
                const std::function<void()> job = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                job();
            }
            lock.lock();
            ++free_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t free_ = 0;  // threads waiting for a job, or starting to
};
}  // namespace

Background::Background(QObject* parent) : QObject(parent), box_(std::make_shared<Mailbox>())
{
    box_->owner = this;
}

Background::~Background()
{
    // From here on results are dropped; what was posted before goes with this object.
    const std::lock_guard lock(box_->lock);
    box_->owner = nullptr;
}

void Background::Mailbox::deliver(std::function<void()> result)
{
    const std::lock_guard hold(lock);
    if (owner) QMetaObject::invokeMethod(owner, std::move(result), Qt::QueuedConnection);
    --running;
    ended.notify_all();
}

QString Background::attempt(const std::function<void()>& step)
{
    try {
        step();
        return {};
    } catch (const std::bad_alloc&) {
        return u"there is not enough memory for it"_qs;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"it failed unexpectedly"_qs;
    }
}

void Background::start(std::function<void()> job)
{
    {
        const std::lock_guard lock(box_->lock);
        ++box_->running;
    }
    try {
        // Nothing ever waits for a job, so nothing waits on a call it is blocked in.
        Workers::all().run(std::move(job));
    } catch (...) {
        const std::lock_guard lock(box_->lock);
        --box_->running;
        throw;
    }
}

int Background::running() const
{
    const std::lock_guard lock(box_->lock);
    return box_->running;
}

void Background::settle(std::chrono::milliseconds grace)
{
    settle(std::chrono::steady_clock::now() + grace);
}

void Background::settle(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(box_->lock);
    box_->ended.wait_until(lock, deadline, [this] { return box_->running == 0; });
}
