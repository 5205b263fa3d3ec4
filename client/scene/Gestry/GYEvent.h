#pragma once
// A recognizer's multicast event. A handler added with an owner is skipped once that owner is destroyed, so a
// recognizer that outlives the component that subscribed never calls into freed code.
#include <functional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

template <class R>
class GYEvent {
public:
    using Handler = std::function<void(R&)>;

    engine::EventHandle Add(Handler fn) { return event_.Add(std::move(fn)); }
    engine::EventHandle Add(engine::Object* owner, Handler fn) {
        if (!fn) return 0;
        return event_.Add([life = engine::Ref<engine::Object>(owner), fn = std::move(fn)](R& r) {
            if (life.Get()) fn(r);
        });
    }
    bool Remove(engine::EventHandle h) { return event_.Remove(h); }
    void Clear() { event_.Clear(); }
    size_t Count() const { return event_.Count(); }
    void Raise(R& r) const { event_.Raise(r); }

private:
    engine::Event<R&> event_;
};
