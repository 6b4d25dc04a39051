/*
 * Tests WorkerThreads, which starts a named group of workers that each get a stop token and an
 * index, and then calls an end callback on the thread of whoever started them. The callback
 * arrives through the Qt event loop, so every test runs that loop until a flag it sets turns true.
 * The tests cover these cases: the end comes once and after everything the workers queued, zero
 * workers still queue the end, the end may start the next group, a stop request reaches every
 * worker, destruction joins the workers without an end, and each thread carries its name.
 */
#include "threads/WorkerThreads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace sonvera {
namespace {

// Runs the event loop until `done` holds.
void ProcessEventsUntil(const bool &done) {
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Blocks the calling worker until its stop is requested.
void WaitForStop(std::stop_token stop) {
    // The mutex and condition variable are local, and nothing ever notifies them. The wait
    // overload that takes a stop_token returns only when a stop is requested, because the
    // predicate is always false.
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
}

class WorkerThreadsTest : public ::testing::Test {
protected:
    QObject owner;
    std::unique_ptr<WorkerThreads> threads = std::make_unique<WorkerThreads>();
    int endings = 0;
    bool ended = false;
    // An end callback that counts its calls and raises the flag that ProcessEventsUntil watches.
    std::function<void()> CountEnd() {
        return [this] {
            ++endings;
            ended = true;
        };
    }
};

TEST_F(WorkerThreadsTest, TheEndComesOnceOnTheOwnersThreadAfterEverythingTheWorkersPosted) {
    constexpr int kWorkers = 4;
    std::vector<int> posted;  // touched on the owner's thread only
    std::vector<int> postedAtEnd;
    ASSERT_TRUE(threads->Start(
        kWorkers, "test-worker",
        [this, &posted](std::stop_token, int index) {
            // Each worker queues its index onto the owner's thread. If the end ran before these
            // queued calls, postedAtEnd would hold fewer than four indexes.
            QMetaObject::invokeMethod(
                &owner, [&posted, index] { posted.push_back(index); }, Qt::QueuedConnection);
        },
        [&] {
            EXPECT_EQ(QThread::currentThread(), owner.thread()) << "the thread that made it";
            postedAtEnd = posted;
            ++endings;
            ended = true;
        }));
    EXPECT_TRUE(threads->running());
    // A second Start while workers run must be refused.
    EXPECT_FALSE(threads->Start(
        1, "test-worker", [](std::stop_token, int) {}, [] {}))
        << "one start at a time";
    ProcessEventsUntil(ended);
    EXPECT_FALSE(threads->running());
    // The set check shows that indexes 0 to 3 each came, and the size check then rules out any
    // duplicate.
    EXPECT_EQ(std::set<int>(postedAtEnd.begin(), postedAtEnd.end()), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(postedAtEnd.size(), static_cast<std::size_t>(kWorkers));
    // One more pass of the loop gives any second end call its chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(endings, 1);
}

TEST_F(WorkerThreadsTest, WithoutWorkersTheEndIsQueuedNotCalled) {
    ASSERT_TRUE(threads->Start(
        0, "test-worker", [](std::stop_token, int) { FAIL() << "no worker runs"; }, CountEnd()));
    // Even with no workers, Start itself must not call the end directly.
    EXPECT_EQ(endings, 0) << "the owner hears of the end from its event loop, as with workers";
    ProcessEventsUntil(ended);
    EXPECT_EQ(endings, 1);
}

TEST_F(WorkerThreadsTest, TheEndMayStartTheNextWorkers) {
    std::atomic<int> runs{0};
    const auto body = [&runs](std::stop_token, int) { ++runs; };
    bool secondEnded = false;
    ASSERT_TRUE(threads->Start(2, "test-worker", body, [&] {
        EXPECT_TRUE(threads->Start(3, "test-worker", body, [&secondEnded] { secondEnded = true; }));
    }));
    ProcessEventsUntil(secondEnded);
    // Two runs from the first group and three from the second make five.
    EXPECT_EQ(runs, 5);
}

TEST_F(WorkerThreadsTest, AStopReachesEveryWorker) {
    ASSERT_TRUE(threads->Start(
        3, "test-worker", [](std::stop_token stop, int) { WaitForStop(stop); }, CountEnd()));
    threads->RequestStop();
    ProcessEventsUntil(ended);
    EXPECT_EQ(endings, 1);
}

TEST_F(WorkerThreadsTest, DestroyedItStopsAndJoinsItsWorkersAndTheEndNeverComes) {
    std::atomic<int> returned{0};
    ASSERT_TRUE(threads->Start(
        3, "test-worker",
        [&returned](std::stop_token stop, int) {
            WaitForStop(stop);
            ++returned;
        },
        CountEnd()));
    // Destruction must request the stop and join: all three bodies have returned by the time reset
    // returns.
    threads.reset();
    EXPECT_EQ(returned, 3);
    // Lets any queued end be delivered, so the zero count shows that none was queued at all.
    QCoreApplication::processEvents();
    EXPECT_EQ(endings, 0);
}

TEST_F(WorkerThreadsTest, WorkersCarryTheNameAndTheirIndex) {
    std::mutex mutex;
    std::set<std::string> names;
    std::set<int> indexes;
    ASSERT_TRUE(threads->Start(
        2, "test-named",
        [&](std::stop_token stop, int index) {
            // The name is given right after the thread starts: wait for the stop, which comes later.
            WaitForStop(stop);
            // pthread names fit in 16 bytes including the terminator; "test-named" needs 11.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            std::lock_guard lock(mutex);
            names.insert(name);
            indexes.insert(index);
        },
        CountEnd()));
    threads->RequestStop();
    ProcessEventsUntil(ended);
    EXPECT_EQ(names, std::set<std::string>{"test-named"});
    EXPECT_EQ(indexes, (std::set<int>{0, 1}));
}

}  // namespace
}  // namespace sonvera
