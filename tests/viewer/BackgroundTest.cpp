// Jobs off the window's thread: results come back on it, failures (out of
// memory included) as messages, nothing waits for a job that is stuck, and the
// threads live on for the next jobs.

#include "support/WaitUntil.h"
#include "viewer/Background.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

struct FailureCase {
    const char* name;
    std::function<int()> work;
    const char* told;
};

TEST(Background, HandsBackResultsOnItsThreadAndFailuresAsMessages)
{
    const std::vector<FailureCase> cases{
        {"a result", [] { return 42; }, ""},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, "not enough memory"},
        {"a failure of its own", []() -> int { throw std::runtime_error("the disk went away"); },
         "the disk went away"},
        {"something else thrown", []() -> int { throw 7; }, "unexpectedly"},
    };
    Background jobs;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Outcome<int>> got;
        QThread* ranOn = nullptr;
        QThread* deliveredOn = nullptr;
        jobs.run<int>(
            [&] {
                ranOn = QThread::currentThread();
                return c.work();
            },
            [&](Outcome<int> outcome) {
                deliveredOn = QThread::currentThread();
                got = std::move(outcome);
            });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 10000));
        EXPECT_NE(ranOn, QThread::currentThread());
        EXPECT_EQ(deliveredOn, QThread::currentThread());
        if (*c.told == '\0') {
            ASSERT_TRUE(got->value.has_value());
            EXPECT_EQ(*got->value, 42);
        } else {
            EXPECT_FALSE(got->value.has_value());
            EXPECT_TRUE(got->failure.contains(QString::fromUtf8(c.told))) << got->failure.toStdString();
        }
    }
}

TEST(Background, NeverWaitsForAJobStuckInACall)
{
    std::promise<void> release;
    std::shared_future<void> stuck = release.get_future().share();
    std::atomic<bool> delivered{false};
    auto jobs = std::make_unique<Background>();
    jobs->run<int>(
        [stuck] {
            stuck.wait();  // as a read of a file on a share that went away
            return 1;
        },
        [&](Outcome<int>) { delivered = true; });
    EXPECT_EQ(jobs->running(), 1);
    // Its owner goes: on another thread, so that a wait for the job would show as one.
    auto going = std::async(std::launch::async, [&] {
        jobs->settle(std::chrono::milliseconds(100));
        jobs.reset();
        return true;
    });
    const bool returned = going.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    ASSERT_TRUE(returned) << "it waited for the stuck job";
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered) << "a result for an owner that is gone";
}
// A thread that ran a job takes the next: no thread ends while the program
// runs (where the runtime destroys a thread's thread_local objects after their
// storage, as MinGW's does, an ending thread that used Qt could crash).
TEST(Background, AJobsThreadLivesOnForTheNext)
{
    Background jobs;
    std::vector<int> seen;  // how many jobs the thread of each job had run
    for (int i = 0; i < 3; ++i) {
        std::optional<Outcome<int>> got;
        jobs.run<int>(
            [] {
                thread_local int ranHere = 0;
                return ++ranHere;
            },
            [&](Outcome<int> outcome) { got = std::move(outcome); });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 10000));
        ASSERT_TRUE(got->value.has_value());
        seen.push_back(*got->value);
        QThread::msleep(20);  // its thread is free again: the job ends as it hands its result back
    }
    EXPECT_GE(*std::max_element(seen.begin(), seen.end()), 2) << "each job on a new thread";
}
}  // namespace
