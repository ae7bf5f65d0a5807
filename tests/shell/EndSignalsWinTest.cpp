// The end of the Windows session (logoff, shutdown) ends the program as Exit
// does: WM_ENDSESSION, which every top-level window gets, is answered only
// once the window that owns the journal is gone, so its last try at the rows
// the disk refused has been made before Windows ends the process.

#include "shell/EndSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace {
using Clock = std::chrono::steady_clock;

HWND sessionWindow()
{
    const QDeadlineTimer deadline(5000);
    HWND window = nullptr;
    while (!(window = FindWindowW(L"VarnelSessionEnd", nullptr)) && !deadline.hasExpired()) QTest::qWait(10);
    return window;
}

// The owner's end, and when it was.
struct Owner {
    QPointer<QObject> object = new QObject;
    Clock::time_point closedAt{};
    Clock::time_point goneAt{};
    int closes = 0;
};

TEST(EndSignals, TheSessionsEndWaitsUntilTheOwnerIsGone)
{
    Owner owner;
    QObject::connect(owner.object, &QObject::destroyed, [&] { owner.goneAt = Clock::now(); });
    closeOnEndSignals(*owner.object, [&] {
        ++owner.closes;
        owner.closedAt = Clock::now();
        // As the window's Exit: the owner goes once the event loop has run on.
        owner.object->deleteLater();
    });
    const HWND window = sessionWindow();
    ASSERT_NE(window, nullptr) << "no window hears the session's end";
    // The query does not hold the session up, and closes nothing.
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(SendMessageW(window, WM_ENDSESSION, FALSE, 0), 0) << "a session's end called off";
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.closes, 0);

    // Windows sends WM_ENDSESSION and ends the process once it is answered.
    std::atomic<bool> answered = false;
    Clock::time_point answeredAt{};
    std::thread windows([&] {
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        answeredAt = Clock::now();
        answered = true;
    });
    const QDeadlineTimer deadline(10000);
    while (!answered && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(10);
    }
    windows.join();
    EXPECT_EQ(owner.closes, 1);
    EXPECT_TRUE(owner.object.isNull());
    EXPECT_LE(owner.closedAt, owner.goneAt);
    EXPECT_LE(owner.goneAt, answeredAt) << "answered before the owner was gone";
}
}  // namespace
