#include "engine/core/ObjectMessage.h"

#include <deque>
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
    int64_t frame;        // the frame it was sent in; -1: off the main thread
    uint64_t generation;  // the loop's reset generation when it was sent
};

struct State {
    std::mutex mutex;
    std::deque<Pending> queue;
};

State& S() {
    static State s;
    return s;
}

void Deliver(const Pending& m) {
    GameObject* target = GameObject::Find(m.object);
    if (!target) {
        Log::Warning("message " + m.method + " to a missing object " + m.object + " dropped");
        return;
    }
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
    std::vector<Pending> due;
    bool more = false;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        while (!s.queue.empty()) {
            Pending& front = s.queue.front();
            if (front.generation != generation) {  // sent before a reset of the loop
                s.queue.pop_front();
                continue;
            }
            if (front.frame >= frame) {  // sent in this frame: the next one gets it
                more = true;
                break;
            }
            due.push_back(std::move(front));
            s.queue.pop_front();
        }
    }
    for (const Pending& m : due) Deliver(m);
    if (more) MainThreadQueue::Instance().Post(Pump);
}

}  // namespace

void ObjectMessage::Send(std::string_view objectName, std::string_view method, std::string_view argument) {
    const bool onMain = MainThreadQueue::IsMainThread();
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.queue.push_back(Pending{std::string(objectName), std::string(method), std::string(argument),
                                  onMain ? Time::frameCount() : -1, FrameLoop::Instance().resetGeneration()});
    }
    MainThreadQueue::Instance().Post(Pump);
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
}

}  // namespace engine
