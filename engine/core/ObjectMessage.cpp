/*
 * Queues text messages under a mutex and delivers them from a function posted to the main-thread
 * queue. Send stamps an entry with a due frame and the loop's reset generation, then posts Pump.
 * Pump takes out what is due, keeps the rest and posts itself again while anything remains;
 * Deliver resolves the target and calls its receivers. The queue and the registrations share one
 * lock, which is not held while receivers run.
 */
#include "engine/core/ObjectMessage.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Pending {
    std::string object;
    std::string method;
    std::string argument;
    int64_t dueFrame;     // the first frame that gets it
    uint64_t generation;  // the loop's reset generation when it was sent
};

struct State {
    std::mutex mutex;
    std::deque<Pending> queue;
    std::map<std::string, Ref<GameObject>, std::less<>> receivers;
};

State& S() {
    static State s;
    return s;
}

void Deliver(const Pending& m) {
    GameObject* target = nullptr;
    // Kept apart from target because a registered object that is gone must not fall back to a
    // lookup by name.
    bool registered = false;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        if (auto it = s.receivers.find(m.object); it != s.receivers.end()) {
            registered = true;
            target = it->second.Get();
        }
    }
    if (!registered) target = GameObject::Find(m.object);
    if (!target) {
        Log::Warning("message " + m.method + " to a missing object " + m.object + " dropped");
        return;
    }
    // A receiver may destroy the object or change its components, so the loop walks a copied list
    // of handles and checks both handles again before each call.
    Ref<GameObject> alive(target);
    std::vector<Ref<Component>> receivers;
    for (Component* c : target->components())
        if (dynamic_cast<IMessageReceiver*>(c)) receivers.emplace_back(c);
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.Get();
        if (!alive.Get() || !c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        // Each receiver on its own: one that throws does not keep the message from the rest.
        FrameLoop::Guarded(nullptr, [&] { dynamic_cast<IMessageReceiver*>(c)->OnMessage(m.method, m.argument); });
    }
}

void Pump() {
    const int64_t frame = Time::frameCount();
    const uint64_t generation = FrameLoop::Instance().resetGeneration();
    // Due entries move to a local list so that delivery runs after the lock is released; a handler
    // may call Send or Register, which take the same non-recursive mutex.
    std::vector<Pending> due;
    bool more = false;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        std::deque<Pending> later;  // not due yet, kept in their order
        for (Pending& m : s.queue) {
            if (m.generation != generation) continue;  // sent before a reset of the loop
            if (m.dueFrame > frame)
                later.push_back(std::move(m));
            else
                due.push_back(std::move(m));
        }
        s.queue = std::move(later);
        more = !s.queue.empty();
    }
    for (const Pending& m : due) Deliver(m);
    if (more) MainThreadQueue::Instance().Post(Pump);
}

}  // namespace

void ObjectMessage::Send(std::string_view objectName, std::string_view method, std::string_view argument,
                         int frames) {
    const bool onMain = MainThreadQueue::IsMainThread();
    // On the main thread at frame 10, frames 3 gives 13, and frames 0 is raised to 1, giving 11.
    // Other threads use the smallest value, so the first Pump to see the entry finds it due.
    const int64_t due = onMain ? Time::frameCount() + std::max(frames, 1) : std::numeric_limits<int64_t>::min();
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.queue.push_back(Pending{std::string(objectName), std::string(method), std::string(argument), due,
                                  FrameLoop::Instance().resetGeneration()});
    }
    MainThreadQueue::Instance().Post(Pump);
}

void ObjectMessage::Register(std::string_view name, Ref<GameObject> object) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.receivers.insert_or_assign(std::string(name), std::move(object));
}

void ObjectMessage::Unregister(std::string_view name) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.receivers.find(name); it != s.receivers.end()) s.receivers.erase(it);
}

size_t ObjectMessage::PendingCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

void ObjectMessage::ResetForTests() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.receivers.clear();
}

}  // namespace engine
