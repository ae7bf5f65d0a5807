// One Varnel a session, on the real lock and socket (on Windows, the real mutex
// and message-only window): the first claims, a later one hands its request
// over, a Varnel of another journal folder is a Varnel of its own.

#include "shell/SingleInstance.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

class Instances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The later start hands over on a thread of its own, as another process
    // would, while this one's event loop takes the request.
    bool handOverFrom(SingleInstance& later, const SingleInstance::Request& request, int timeoutMs = 5000)
    {
        std::atomic<bool> done{false};
        bool taken = false;
        std::thread caller([&] {
            taken = later.handOver(request, timeoutMs);
            done = true;
        });
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, timeoutMs + 2000);
        caller.join();
        return finished && taken;
    }

    QTemporaryDir runtime;
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())};
    const QString folder = u"/home/lab/.local/share/Varnel/runs"_qs;
};

TEST_F(Instances, TheFirstClaimsAndALaterOneHandsItsRequestOver)
{
    SingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    std::vector<SingleInstance::Request> asked;
    QObject::connect(&running, &SingleInstance::requested,
                     [&asked](const SingleInstance::Request& r) { asked.push_back(r); });

    for (const SingleInstance::Request& request :
         {SingleInstance::Request{}, SingleInstance::Request{true, {}},
          SingleInstance::Request{false, u"/home/lab/runs/2026-03-07_12-00-00_pH (Jürgen).csv"_qs}}) {
        SingleInstance later(folder);
        EXPECT_FALSE(later.claim()) << "a Varnel runs already";
        EXPECT_TRUE(handOverFrom(later, request));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 2000));
        EXPECT_EQ(asked.front(), request);
        asked.clear();
    }
}

TEST_F(Instances, AVarnelOfAnotherJournalFolderIsOneOfItsOwn)
{
    SingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    SingleInstance other(u"/tmp/test-data/Varnel/runs"_qs);
    EXPECT_TRUE(other.claim());
}

TEST_F(Instances, OnceTheRunningOneIsGoneTheNextStartRuns)
{
    {
        SingleInstance running(folder);
        ASSERT_TRUE(running.claim());
    }
    SingleInstance next(folder);
    EXPECT_TRUE(next.claim());
}

TEST_F(Instances, NoneThatListensTakesNothing)
{
    SingleInstance alone(folder);
    EXPECT_FALSE(alone.handOver({true, {}}, 300));
}

TEST(InstanceRequest, TravelsWholeAndNothingElseIsTakenForOne)
{
    const SingleInstance::Request request{true, u"C:\\Users\\Jürgen\\runs\\a.csv"_qs};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(request)), request);
    EXPECT_FALSE(SingleInstance::decode("GET / HTTP/1.0\r\n\r\n"));
    EXPECT_FALSE(SingleInstance::decode(QByteArray()));
    QByteArray damaged = SingleInstance::encode(request);
    damaged[damaged.indexOf('\0') + 1] = '7';
    EXPECT_FALSE(SingleInstance::decode(damaged));
}

}  // namespace
