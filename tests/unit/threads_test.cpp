/*
 * Checks the engine's threading layer: named locks looked up by index, mutexes shared by name
 * until their last holder destroys them, registry threads with names and a live count, joinable
 * system threads, and the lock that decides which thread may use the main loop. Registry threads
 * are awaited by polling the live count. Thread functions keep their results in static or atomic
 * variables, because they receive only a void pointer.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "base/api_slots.h"
#include "base/engine.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

// Polls once per millisecond for up to 2000 tries, about two seconds, and returns even if the flag
// never sets. A hang then shows up as a failed expectation, not a stuck test.
void WaitUntil(const std::atomic<bool>& flag) {
    for (int i = 0; i < 2000 && !flag.load(); ++i) sys::SleepMilliseconds(1);
}

// The same bounded polling, applied to the live thread count. It stands in for a join on threads
// started with OV_CreateThread.
void WaitForNoLiveThreads() {
    for (int i = 0; i < 2000 && OVI_LiveThreadCount() != 0; ++i) sys::SleepMilliseconds(1);
}

// Indices 0 to 12 name the locks. Index 13 and negative indices give "UNKNOWN".
TEST(NamedLocks, NamesByIndex) {
    EXPECT_STREQ(OVI_LockName(0), "PRINT");
    EXPECT_STREQ(OVI_LockName(8), "MAIN_LOOP");
    EXPECT_STREQ(OVI_LockName(12), "CORE_VARIABLE");
    EXPECT_STREQ(OVI_LockName(13), "UNKNOWN");
    EXPECT_STREQ(OVI_LockName(-1), "UNKNOWN");
    OVI_Lock(99);  // out of range: ignored
    OVI_Unlock(99);
}

// Equal names share one mutex. An empty or null name creates a new mutex each time, so the two
// unnamed calls return different ones.
TEST(Mutexes, SharedByNameUnlessEmpty) {
    ovMutex* a1 = OV_CreateMutex("A");
    ovMutex* a2 = OV_CreateMutex("A");
    ovMutex* b = OV_CreateMutex("B");
    ovMutex* empty1 = OV_CreateMutex("");
    ovMutex* empty2 = OV_CreateMutex(nullptr);
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b);
    EXPECT_NE(empty1, empty2);
    // Every create is paired with a destroy, including the second "A", because a shared mutex
    // stays alive until each holder has destroyed it.
    for (ovMutex* mutex : {a1, a2, b, empty1, empty2}) OV_DestroyMutex(mutex);
}

TEST(Mutexes, SharedMutexOutlivesFirstDestroyer) {
    ovMutex* first = OV_CreateMutex("shared");
    ovMutex* second = OV_CreateMutex("shared");
    OV_DestroyMutex(first);
    // The other holder still owns a working lock (a freed one would fault under the sanitizers).
    OV_LockMutex(second);
    OV_UnlockMutex(second);
    // After the last holder destroys it the name is free again and yields a new mutex.
    OV_DestroyMutex(second);
    OV_DestroyMutex(second);  // a record no longer registered is left alone
    ovMutex* fresh = OV_CreateMutex("shared");
    OV_LockMutex(fresh);
    OV_UnlockMutex(fresh);
    OV_DestroyMutex(fresh);
    OV_LockMutex(nullptr);
    OV_UnlockMutex(nullptr);
    OV_DestroyMutex(nullptr);
}

TEST(Mutexes, ExcludeOtherThreads) {
    ovMutex* mutex = OV_CreateMutex("counter");
    // Static so the captureless worker function can reach it.
    static int counter;
    counter = 0;
    struct Work {
        static void OV_CALL Add(void* argument) {
            auto* m = static_cast<ovMutex*>(argument);
            for (int i = 0; i < 10000; ++i) {
                OV_LockMutex(m);
                ++counter;
                OV_UnlockMutex(m);
            }
        }
    };
    // Two workers each add 10000 under the mutex, so a lost update would leave the total below
    // 20000.
    ASSERT_NE(OV_CreateThread("adder-1", Work::Add, mutex, 0), nullptr);
    ASSERT_NE(OV_CreateThread("adder-2", Work::Add, mutex, 0), nullptr);
    WaitForNoLiveThreads();
    // The count is read under the same mutex the workers used.
    OV_LockMutex(mutex);
    EXPECT_EQ(counter, 20000);
    OV_UnlockMutex(mutex);
    OV_DestroyMutex(mutex);
}

// A non-zero flags argument is refused: null comes back, the function never runs and the live
// count stays 0.
TEST(Threads, NonZeroFlagsStartNothing) {
    struct Work {
        static void OV_CALL Run(void*) { ADD_FAILURE() << "thread ran"; }
    };
    EXPECT_EQ(OV_CreateThread("x", Work::Run, nullptr, 1), nullptr);
    EXPECT_EQ(OVI_LiveThreadCount(), 0);
}

// The thread counts as live from CreateThread until after its registry entry is gone, so a
// shutdown that sees 0 can delete the registry safely.
TEST(Threads, LiveFromCreationUntilLastStep) {
    // Statics, since the worker is a plain function whose only argument is a void pointer.
    static std::atomic<bool> release;
    static std::atomic<bool> running;
    static char seen_name[64];
    release = false;
    running = false;
    struct Work {
        static void OV_CALL Run(void*) {
            OVI_GetThreadName(seen_name, sizeof seen_name);
            running = true;
            WaitUntil(release);
        }
    };
    ASSERT_NE(OV_CreateThread("loader", Work::Run, nullptr, 0), nullptr);
    EXPECT_EQ(OVI_LiveThreadCount(), 1);  // counted before it had a chance to run
    WaitUntil(running);
    EXPECT_STREQ(seen_name, "loader");
    release = true;
    WaitForNoLiveThreads();
    EXPECT_EQ(OVI_LiveThreadCount(), 0);
}

// A null name is accepted, and the thread reads back a name that is non-null and empty.
TEST(Threads, NullNameStillStartsWithEmptyName) {
    static std::atomic<bool> done;
    static char name[64];
    static bool had_name;
    done = false;
    struct Work {
        static void OV_CALL Run(void*) {
            had_name = OVI_GetThreadName(name, sizeof name) != nullptr;
            done = true;
        }
    };
    ASSERT_NE(OV_CreateThread(nullptr, Work::Run, nullptr, 0), nullptr);
    WaitUntil(done);
    WaitForNoLiveThreads();
    EXPECT_TRUE(had_name);
    EXPECT_STREQ(name, "");
}

// The fields are plain, not atomic. So reading them after WaitForThread relies on that wait for
// both the thread's completion and the visibility of its writes.
TEST(Threads, WaitingForAJoinableThreadSeesEverythingItWrote) {
    struct Work {
        int value = 0;
        bool done = false;
    } work;
    void* thread = sys::StartJoinableThread([](void* raw) {
        auto* w = static_cast<Work*>(raw);
        sys::SleepMilliseconds(20);  // still running when the wait begins
        w->value = 42;
        w->done = true;
    }, &work);
    ASSERT_NE(thread, nullptr);
    sys::WaitForThread(thread);
    EXPECT_TRUE(work.done);
    EXPECT_EQ(work.value, 42);
    sys::WaitForThread(nullptr);  // ignored
}

// The main thread has main-loop access without locking. A worker has it only between its lock and
// unlock calls.
TEST(MainLoopLock, AccessFromWorkerOnlyWhileLocked) {
    static std::atomic<int> step;
    static bool before, during, after, worker_is_main;
    step = 0;
    struct Work {
        static void OV_CALL Run(void*) {
            worker_is_main = OV_IsMainThread();
            before = OV_HasMainLoopAccess();
            OV_LockMainLoop();
            during = OV_HasMainLoopAccess();
            OV_UnlockMainLoop();
            after = OV_HasMainLoopAccess();
            step = 1;
        }
    };
    EXPECT_TRUE(OV_IsMainThread());
    EXPECT_TRUE(OV_HasMainLoopAccess());
    ASSERT_NE(OV_CreateThread("stepper", Work::Run, nullptr, 0), nullptr);
    WaitForNoLiveThreads();
    EXPECT_EQ(step.load(), 1);
    EXPECT_FALSE(worker_is_main);
    EXPECT_FALSE(before);
    EXPECT_TRUE(during);
    EXPECT_FALSE(after);
}

// A worker that wants the main loop waits while the frame holds it.
TEST(MainLoopLock, WorkerWaitsForTheFrame) {
    static std::atomic<bool> entered;
    entered = false;
    struct Work {
        static void OV_CALL Run(void*) {
            OV_LockMainLoop();
            entered = true;
            OV_UnlockMainLoop();
        }
    };
    OVI_Lock(OV_LOCK_MAIN_LOOP);  // the frame
    ASSERT_NE(OV_CreateThread("waiter", Work::Run, nullptr, 0), nullptr);
    // During this 50 ms window the worker must still be blocked on the main-loop lock.
    sys::SleepMilliseconds(50);
    EXPECT_FALSE(entered.load());
    OVI_Unlock(OV_LOCK_MAIN_LOOP);
    WaitUntil(entered);
    EXPECT_TRUE(entered.load());
    WaitForNoLiveThreads();
}

}  // namespace
