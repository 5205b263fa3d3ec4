/*
 * Drives work that spans several frames. `Schedule` queues an operation and hooks ticking into the
 * frame loop; a tick calls `Step` on the queued operations, finishes those that return true and
 * requeues the others. The queue shares ownership, so an operation stays alive until it finishes
 * or the queue is cleared.
 */
#include "engine/content/AsyncOperation.h"

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<AsyncOperation>>& Pending() {
    static std::vector<std::shared_ptr<AsyncOperation>> pending;
    return pending;
}
}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation*)> handler) {
    if (!handler) return;
    if (done_) {
        handler(this);
        return;
    }
    completed.Add(std::move(handler));
}

namespace {
// Ticks ride on the frame loop's early update; after a loop reset they hook in again and drop what was pending.
void EnsureHooked() {
    static uint64_t hooked = UINT64_MAX;
    FrameLoop& loop = FrameLoop::Instance();
    if (hooked == loop.resetGeneration()) return;
    // The maximum value means never hooked, so only a later generation change drops the queue.
    if (hooked != UINT64_MAX) Pending().clear();
    hooked = loop.resetGeneration();
    loop.onEarlyUpdate.Add([] { AsyncOperation::TickOperations(); });
}
}  // namespace

void AsyncOperation::Schedule(std::shared_ptr<AsyncOperation> op) {
    EnsureHooked();
    Pending().push_back(std::move(op));
}

void AsyncOperation::Finish() {
    // Set before the event is raised, so a handler that calls `OnCompleted` again has its new
    // handler run at once.
    done_ = true;
    progress_ = 1.0f;
    try {
        completed.Raise(this);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    completed.Clear();
}

void AsyncOperation::TickOperations() {
    if (Pending().empty()) return;
    // Operations started by a completion handler wait for the next tick.
    auto batch = std::move(Pending());
    Pending().clear();
    std::vector<std::shared_ptr<AsyncOperation>> keep;
    for (auto& op : batch) {
        // Stays true when `Step` throws, so a failing operation is logged and finished instead of
        // retried every frame.
        bool finished = true;
        try {
            finished = op->Step();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
        if (finished)
            op->Finish();
        else
            keep.push_back(std::move(op));
    }
    // Unfinished operations stay ahead of those scheduled during this tick.
    keep.insert(keep.end(), std::make_move_iterator(Pending().begin()), std::make_move_iterator(Pending().end()));
    Pending() = std::move(keep);
}

size_t AsyncOperation::PendingCount() { return Pending().size(); }

void AsyncOperation::CompleteAll() {
    // The cap ends the loop if an operation never finishes or handlers keep scheduling more.
    for (int guard = 0; guard < 1000 && !Pending().empty(); ++guard) TickOperations();
}

void AsyncOperation::ResetForTests() { Pending().clear(); }

}  // namespace engine
