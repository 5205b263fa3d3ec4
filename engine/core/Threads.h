#pragma once
// Worker threads and the main-thread queue.
//
// Work posted to the MainThreadQueue from any thread runs on the main thread
// when the frame loop drains the queue (once per frame, at a fixed point just
// after input). A job on the WorkerPool runs on one of the engine's workers.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& Instance();

    void Post(std::function<void()> work);
    // Runs the work posted before this call began; work posted while it runs
    // waits for the next drain. Returns the number of items run. Exceptions
    // are caught and logged.
    size_t Drain();
    size_t Pending() const;
    void Clear();

    // The thread that called MarkMainThread (the frame loop does at start).
    static void MarkMainThread();
    static bool IsMainThread();
    // As IsMainThread; when no thread is marked yet, the calling one becomes
    // the main thread.
    static bool IsOrClaimMainThread();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    // Items queued, readable without the lock: a frame with nothing posted
    // skips the lock that the posting threads take.
    std::atomic<size_t> queued_{0};
};

namespace detail {
// Engine calls that are main-thread only check their thread in debug builds:
// from another thread they log and throw std::logic_error naming the call.
[[noreturn]] void FailOffMainThread(const char* call);
inline void CheckMainThread([[maybe_unused]] const char* call) {
#ifndef NDEBUG
    if (!MainThreadQueue::IsOrClaimMainThread()) FailOffMainThread(call);
#endif
}
}  // namespace detail

// A scheduled job: readable for completion from any thread.
class JobHandle {
public:
    bool IsCompleted() const { return done_.load(std::memory_order_acquire); }
    // Blocks until the job has run.
    void Complete();

private:
    friend class WorkerPool;
    void MarkDone();
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
};

class WorkerPool {
public:
    static WorkerPool& Instance();

    explicit WorkerPool(unsigned threads = 0);  // 0: hardware threads - 1, at least 2
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::shared_ptr<JobHandle> Schedule(std::function<void()> job);
    void Post(std::function<void()> job) { Schedule(std::move(job)); }
    // Jobs queued or running.
    size_t Busy() const;
    // Blocks until no job is queued or running, or the timeout (real seconds) runs out.
    bool WaitIdle(double timeoutSeconds = 60.0);
    unsigned WorkerCount() const { return static_cast<unsigned>(threads_.size()); }

private:
    void Run();
    struct Item {
        std::function<void()> fn;
        std::shared_ptr<JobHandle> handle;
    };
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::deque<Item> queue_;
    size_t running_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
