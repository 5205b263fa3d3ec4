/*
 * Carries work between threads: any thread can post to the main-thread queue, which Drain empties
 * on its caller's thread, and Schedule hands jobs to pool workers. Each queue has its own mutex,
 * and work runs with that mutex released, so it may post more. Exceptions from work are logged and
 * go no further; a JobHandle reports completion, not success.
 */
#include "engine/core/Threads.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The default id belongs to no running thread and means that none is marked yet.
std::atomic<std::thread::id> g_mainThread{};
}

MainThreadQueue& MainThreadQueue::Instance() {
    static MainThreadQueue* queue = new MainThreadQueue();  // workers may post during exit
    return *queue;
}

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    queued_.store(queue_.size(), std::memory_order_release);
}

size_t MainThreadQueue::Drain() {
    // A post racing with this test may be missed, but its count stays set for the next drain.
    if (queued_.load(std::memory_order_acquire) == 0) return 0;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets work call Post without deadlock. Clear and Pending no longer
        // see these items.
        batch.swap(queue_);
        queued_.store(0, std::memory_order_relaxed);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Write(LogType::Exception, "unknown exception in main-thread work");
        }
    }
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    queued_.store(0, std::memory_order_relaxed);
}

void MainThreadQueue::MarkMainThread() { g_mainThread.store(std::this_thread::get_id()); }

bool MainThreadQueue::IsMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

bool MainThreadQueue::IsOrClaimMainThread() {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id main = g_mainThread.load(std::memory_order_relaxed);
    if (main == self) return true;
    // If another thread claims first, the failed exchange loads its id into main, and the last
    // line compares against that.
    if (main == std::thread::id{} && g_mainThread.compare_exchange_strong(main, self)) return true;
    return main == self;
}

void detail::FailOffMainThread(const char* call) {
    std::string text = std::string(call) + " can only be called from the main thread";
    Log::Error(text);
    throw std::logic_error(text);
}

void JobHandle::Complete() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return done_.load(std::memory_order_acquire); });
}

void JobHandle::MarkDone() {
    {
        // Without the lock, a waiter could test done_, miss the notification and then sleep
        // forever.
        std::lock_guard lock(mutex_);
        done_.store(true, std::memory_order_release);
    }
    cv_.notify_all();
}

WorkerPool& WorkerPool::Instance() {
    static WorkerPool* pool = new WorkerPool();  // never joined at exit: jobs may still run
    return *pool;
}

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) {
        unsigned hw = std::thread::hardware_concurrency();
        // 8 hardware threads give 7 workers; 0 (unknown), 1 or 2 give 2.
        threads = hw > 2 ? hw - 1 : 2;
    }
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

std::shared_ptr<JobHandle> WorkerPool::Schedule(std::function<void()> job) {
    auto handle = std::make_shared<JobHandle>();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(job), handle});
    }
    cv_.notify_one();
    return handle;
}

size_t WorkerPool::Busy() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

// A job calling this on its own pool counts as running, so it waits out the full timeout.
bool WorkerPool::WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                          [&] { return queue_.empty() && running_ == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Workers leave only once the queue is empty, so the destructor runs all queued jobs
            // before joining.
            if (stop_ && queue_.empty()) return;
            item = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the pop, so Busy never misses a job in between.
            ++running_;
        }
        try {
            if (item.fn) item.fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Write(LogType::Exception, "unknown exception in worker job");
        }
        // Comes before the count drops: after Complete returns, Busy may still include this job.
        item.handle->MarkDone();
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (queue_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace engine
