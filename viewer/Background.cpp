#include "viewer/Background.h"

#include <QMetaObject>

#include <exception>
#include <new>
#include <thread>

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
        // Detached: nothing ever joins it, so nothing waits on a call it is blocked in.
        std::thread(std::move(job)).detach();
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
