/*
 * Keeps a process-wide table from function name to the component types that take it, and delivers
 * an animation event to the matching components of one object. AddReceiver fills the table; Fire
 * tries each component against the entries for the event's name and calls those whose cast
 * succeeds.
 */
#include "engine/animation/AnimationEvents.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Receiver {
    std::type_index type;
    AnimationEvents::Cast cast;
    AnimationEvents::Call call;
};

// Built on first use, so static initializers in other source files can register before this file's
// own statics exist.
std::unordered_map<std::string, std::vector<Receiver>>& Receivers() {
    static std::unordered_map<std::string, std::vector<Receiver>> receivers;
    return receivers;
}

}  // namespace

void AnimationEvents::AddReceiver(const std::string& functionName, const std::type_info& type, Cast cast, Call call) {
    auto& list = Receivers()[functionName];
    // One entry per type under a name: registering a type again replaces its call and keeps its
    // place in the order.
    for (Receiver& r : list)
        if (r.type == std::type_index(type)) {
            r.cast = cast;
            r.call = std::move(call);
            return;
        }
    list.push_back({std::type_index(type), cast, std::move(call)});
}

bool AnimationEvents::HasReceivers(const std::string& functionName) { return Receivers().count(functionName) != 0; }

void AnimationEvents::Fire(GameObject* target, const AnimationClip* clip, const AnimationEvent& e) {
    if (!target) return;
    auto it = Receivers().find(e.functionName);
    bool found = false;
    if (it != Receivers().end()) {
        // Receivers may add, remove or destroy components: walk a snapshot and re-check each one.
        std::vector<Ref<Component>> components;
        for (Component* c : target->components()) components.emplace_back(c);
        for (const Ref<Component>& ref : components) {
            // Registration happens at start-up, but a receiver could register another: re-find the list.
            auto list = Receivers().find(e.functionName);
            if (list == Receivers().end()) break;
            // A component can match several entries, such as a registered base and its derived
            // type, and is called for each.
            for (size_t i = 0; i < list->second.size(); ++i) {
                Component* c = ref.Get();
                if (!c) break;
                Behaviour* b = list->second[i].cast(c);
                if (!b) continue;
                // Set before the enabled check, so a disabled receiver is not called but still
                // prevents the warning.
                found = true;
                if (!b->isActiveAndEnabled()) continue;
                Call call = list->second[i].call;  // the list may grow during the call
                FrameLoop::Guarded(b, [&] { call(*b, e); });
                // Registering a new name during the call may rehash the map and invalidate the
                // iterator the loop condition reads next.
                list = Receivers().find(e.functionName);
            }
        }
    }
    // Without a clip to keep track of the name, the warning repeats on every such event.
    if (!found && (!clip || clip->FirstMissingReceiver(e.functionName)))
        Log::Warning(Format("AnimationEvent '{0}' on '{1}' has no receiver", e.functionName, target->name()), target);
}

}  // namespace engine
