#pragma once
// Where the Runs window's work runs, off the window's thread: each job on a
// thread of its own (one a job before left free, or a new one), its result
// handed back on the window's thread once it is finished, a failure (out of
// memory included) as a message. Nothing here ever waits for a job: one still
// running when its owner goes is abandoned, its result dropped, after a short
// grace for jobs told to stop.

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// What a job gave: its result, or why it has none.
template <typename Result>
struct Outcome {
    std::optional<Result> value;
    QString failure;  // in the operator's words
};

class Background : public QObject {
    Q_OBJECT
public:
    explicit Background(QObject* parent = nullptr);
    ~Background() override;

    // Runs work() on a thread of its own, then done() with its outcome on this
    // object's thread, unless this object is gone by then.
    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Outcome<Result>)> done)
    {
        auto box = box_;
        start([box, work = std::move(work), done = std::move(done)] {
            auto outcome = std::make_shared<Outcome<Result>>();
            outcome->failure = attempt([&] { outcome->value.emplace(work()); });
            box->deliver([done, outcome] { done(std::move(*outcome)); });
        });
    }

    // Jobs still running.
    int running() const;
    // Waits until no job runs, at most `grace` (or until `deadline`): for jobs already told to stop.
    void settle(std::chrono::milliseconds grace);
    void settle(std::chrono::steady_clock::time_point deadline);

private:
    // Shared with the jobs: whom to hand results to, and how many still run.
    struct Mailbox {
        std::mutex lock;
        std::condition_variable ended;
        QObject* owner = nullptr;
        int running = 0;
        // Posts the result to the owner, if there is one still; the job ends.
        void deliver(std::function<void()> result);
    };
    // Runs the step, catching what it throws: the failure in words, empty when none.
    static QString attempt(const std::function<void()>& step);
    void start(std::function<void()> job);

    std::shared_ptr<Mailbox> box_;
};
