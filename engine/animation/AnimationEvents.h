#pragma once
// Who receives animation events. There is no reflection, so a component type registers its receivers by
// function name, each taking the event's int, float or text argument, or nothing:
//
//   AnimationEvents::Register<AnimationEventToLua>("TriggerAnimationEvent", &AnimationEventToLua::TriggerAnimationEvent);
//
// Firing an event calls every enabled behaviour on the animated object that has a receiver of that name.
#include <functional>
#include <string>

#include "engine/content/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

class AnimationEvents {
public:
    using Call = std::function<void(Behaviour&, const AnimationEvent&)>;
    using Cast = Behaviour* (*)(Component*);

    template <class T>
    static void Register(const std::string& functionName, void (T::*method)(int32_t)) {
        Add<T>(functionName, [method](Behaviour& b, const AnimationEvent& e) { (static_cast<T&>(b).*method)(e.intParameter); });
    }
    template <class T>
    static void Register(const std::string& functionName, void (T::*method)(float)) {
        Add<T>(functionName, [method](Behaviour& b, const AnimationEvent& e) { (static_cast<T&>(b).*method)(e.floatParameter); });
    }
    template <class T>
    static void Register(const std::string& functionName, void (T::*method)(const std::string&)) {
        Add<T>(functionName, [method](Behaviour& b, const AnimationEvent& e) { (static_cast<T&>(b).*method)(e.stringParameter); });
    }
    template <class T>
    static void Register(const std::string& functionName, void (T::*method)()) {
        Add<T>(functionName, [method](Behaviour& b, const AnimationEvent&) { (static_cast<T&>(b).*method)(); });
    }

    // Calls the receivers on `target` (each contained on its own); with none on the object, warns once per clip
    // and function name.
    static void Fire(GameObject* target, const AnimationClip* clip, const AnimationEvent& e);
    static bool HasReceivers(const std::string& functionName);

private:
    template <class T>
    static void Add(const std::string& functionName, Call call) {
        static_assert(std::is_base_of_v<Behaviour, T>, "animation events reach behaviours");
        AddReceiver(functionName, typeid(T), [](Component* c) -> Behaviour* { return dynamic_cast<T*>(c); },
                    std::move(call));
    }
    static void AddReceiver(const std::string& functionName, const std::type_info& type, Cast cast, Call call);
};

}  // namespace engine
