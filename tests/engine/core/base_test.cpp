/*
 * Exercises log capture, the virtual clock, event dispatch and the hand-over from a worker to the
 * main thread. The log and clock tests install a scoped replacement and then go through the global
 * entry points, which must reach it. The thread test has to mark its own thread as main before
 * anything is posted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

using namespace engine;

TEST(Log, CaptureSeesExactLinesWithContext) {
    struct Ctx : LogContext {
        std::string LogName() const override { return "Hero"; }
    } ctx;
    ScopedLogCapture cap;
    Log::Warning("careful", &ctx);
    Log::Exception(std::runtime_error("boom"));
    auto entries = cap->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, LogType::Warning);
    EXPECT_EQ(entries[0].context, "Hero");
    EXPECT_EQ(entries[1].type, LogType::Exception);
    EXPECT_EQ(entries[1].message, "boom");
    EXPECT_TRUE(cap->Has(LogType::Warning, "careful"));
}

TEST(Clock, VirtualClockMovesMonotonicAndWallTogether) {
    ScopedVirtualClock clock(1000000);
    EXPECT_EQ(Clock::Current().UtcMillis(), 1000000);
    // Advance takes seconds while the wall clock counts milliseconds: 1000000 + 30 * 1000 =
    // 1030000.
    clock->Advance(30.0);
    EXPECT_EQ(Clock::Current().UtcMillis(), 1030000);
    EXPECT_DOUBLE_EQ(Clock::Current().MonotonicSeconds(), 30.0);
    clock->SetLocalOffsetMinutes(480);
    EXPECT_EQ(Clock::Current().LocalMillis(), 1030000 + 480 * 60000);
    Stopwatch sw;
    clock->Advance(0.125);
    EXPECT_EQ(sw.ElapsedMillis(), 125);
}

TEST(Event, AddAndRemoveDuringRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and so sees the real
    // handle at raise time.
    EventHandle second = 0;
    ev.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev.Remove(second);
        ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    // The first handler removes b before its turn, and the handler it adds waits for the next
    // raise, so a1 stands alone.
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls.front(), "a2");
    EXPECT_EQ(calls[1], "late2");
}

TEST(Threads, WorkerPostsBackToMainThread) {
    MainThreadQueue::MarkMainThread();
    std::atomic<int> ranOnMain{0};
    auto job = WorkerPool::Instance().Schedule([&] {
        EXPECT_FALSE(MainThreadQueue::IsMainThread());
        MainThreadQueue::Instance().Post([&] { ranOnMain = MainThreadQueue::IsMainThread() ? 1 : -1; });
    });
    // Waits for the job, so its post is already queued when Drain counts it.
    job->Complete();
    EXPECT_TRUE(job->IsCompleted());
    EXPECT_EQ(MainThreadQueue::Instance().Drain(), 1u);
    EXPECT_EQ(ranOnMain.load(), 1);
}
