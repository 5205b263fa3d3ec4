#pragma once
// A component with per-frame callbacks, routines and delayed calls.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

namespace detail {
struct InvokeEntry;
}

// Which frame callbacks a behaviour class overrides; the loop skips the rest.
enum BehaviourCallbacks : uint8_t {
    kCallUpdate = 1,
    kCallLateUpdate = 2,
    kCallFixedUpdate = 4,
    kCallAll = 7,
};

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Callbacks, called by the engine; all empty here.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once up to its first wait. Stopped when the host
    // object is deactivated or destroyed (not when only this is disabled).
    // On an inactive object nothing starts and an error is logged.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls by name on scaled time. A zero delay runs in a later
    // frame; a repeating call with a zero first delay runs once at once.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Compile-time override detection for AddComponent<T>; a callback that is
    // not reachable from outside counts as overridden.
    template <class T>
    static constexpr uint8_t CallbacksOf() {
        uint8_t mask = 0;
        if constexpr (requires { &T::Update; }) {
            if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kCallUpdate;
        } else {
            mask |= kCallUpdate;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) mask |= kCallLateUpdate;
        } else {
            mask |= kCallLateUpdate;
        }
        if constexpr (requires { &T::FixedUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= kCallFixedUpdate;
        } else {
            mask |= kCallFixedUpdate;
        }
        return mask;
    }

private:
    friend class GameObject;
    friend class FrameLoop;
    friend class detail::RoutineCore;
    void RefreshRunnable();
    void CallAwake();
    void CallEnable();
    void CallDisable();
    void CallDestroy();
    bool destroyCalled_ = false;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;   // waiting in the frame loop's Start queue
    uint64_t startOrder_ = 0;    // creation order, which Start callbacks follow
    size_t startSlot_ = SIZE_MAX;  // place in the Start queue
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool runnable_ = false;       // started, enabled, active, alive
    uint8_t callbacks_ = kCallAll;
    int64_t addedFrame_ = 0;
    size_t slot_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    std::vector<detail::RoutineCore*> routines_;
    // This behaviour's delayed calls (cancelled ones go from time to time).
    std::vector<std::shared_ptr<detail::InvokeEntry>> invokes_;
    void AddInvoke(std::shared_ptr<detail::InvokeEntry> entry);
};

}  // namespace engine

#include "engine/core/GameObject.h"
