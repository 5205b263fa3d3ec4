#pragma once
// A piece of work finished over frames: progress, isDone and a completed event. Pending operations advance once
// per frame through TickOperations(), which runs in the frame loop's early update (tests may call it by hand); an
// operation started in a frame completes at the earliest in the next frame.
#include <functional>
#include <memory>

#include "engine/core/Event.h"

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    int priority() const { return priority_; }
    void SetPriority(int p) { priority_ = p; }
    // Raised once, when the operation completes.
    Event<AsyncOperation*> completed;
    // Adds a completion handler; runs it at once when already done.
    void OnCompleted(std::function<void(AsyncOperation*)> handler);

    // Advances every pending operation by one step (one frame).
    static void TickOperations();
    static size_t PendingCount();
    // Completes every pending operation now (shutdown, tests).
    static void CompleteAll();
    // Drops pending operations without completing them (engine reset).
    static void ResetForTests();

    // Queues an operation for the next ticks.
    static void Schedule(std::shared_ptr<AsyncOperation> op);

protected:
    AsyncOperation() = default;
    // One frame of work; returns true when finished.
    virtual bool Step() = 0;
    void SetProgress(float p) { progress_ = p; }

private:
    void Finish();
    bool done_ = false;
    float progress_ = 0.0f;
    int priority_ = 0;
};

}  // namespace engine
