#pragma once
// Base of every engine object. The engine owns objects; code holds Ref<T>,
// which reads null once the object is destroyed. The liveness block outlives
// the object so that late Refs can still ask.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

class GameObject;
class Component;

namespace detail {
// Shared between an object and every Ref to it. Blocks come from one packed
// pool: every liveness check reads them, and a separate heap block for each
// object would scatter them over memory the objects leave cold.
struct ObjectLife {
    std::atomic<int32_t> refs{1};
    std::atomic<bool> alive{true};
    static ObjectLife* New();
    void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(this);
    }

private:
    static void Free(ObjectLife* life);
};
// Depth of engine callbacks on the stack (main thread). Objects destroyed
// at once while it is above 0 are freed at the end of the frame.
inline int g_callbackDepth = 0;
struct CallbackScope {
    CallbackScope() { ++g_callbackDepth; }
    ~CallbackScope() { --g_callbackDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};
}  // namespace detail

// What an object is, known without a dynamic_cast (destruction and activation
// ask for every object and component).
enum class ObjectKind : uint8_t { Plain, GameObject, Component, Behaviour, Transform };

class Object : public LogContext {
public:
    Object();
    explicit Object(std::string name);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return instanceId_; }
    // Components answer with their GameObject's name.
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    std::string LogName() const override { return name(); }

    bool IsDestroyed() const { return !life_->alive.load(std::memory_order_relaxed); }
    detail::ObjectLife* life() const { return life_; }
    ObjectKind objectKind() const { return kind_; }
    bool IsComponentKind() const { return kind_ >= ObjectKind::Component; }

    // End of this frame (or after `delay` seconds of scaled time).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);
    static void DontDestroyOnLoad(Object* obj);

protected:
    // Called once when a plain object (not a GameObject or Component) is
    // destroyed; owners of assets release their data here. After it the
    // object reads as destroyed; its memory stays with its owner.
    virtual void OnObjectDestroyed() {}
    // Marks the object dead for every Ref (engine use).
    void MarkDestroyed() { life_->alive.store(false, std::memory_order_relaxed); }
    void SetObjectKind(ObjectKind kind) { kind_ = kind; }

private:
    friend class GameObject;
    friend class Component;
    friend class FrameLoop;
    static void DestroyPlainImmediate(Object* obj);

    std::string name_;
    detail::ObjectLife* life_;
    int32_t instanceId_;
    ObjectKind kind_ = ObjectKind::Plain;
};

// Free forms, as scripts-facing code writes them.
inline void Destroy(Object* obj, float delay = 0.0f) { Object::Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { Object::DestroyImmediate(obj); }
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
