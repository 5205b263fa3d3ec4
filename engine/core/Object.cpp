#include "engine/core/Object.h"

#include <new>
#include <thread>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Threads.h"

namespace engine {
namespace {
std::atomic<int32_t> g_nextInstanceId{0};

// Liveness blocks in slabs that are never returned, with a free list. The
// last Ref may go on any thread, so the list takes a short lock.
class LifePool {
public:
    detail::ObjectLife* Take() {
        Lock();
        Slot* s = free_;
        if (s) {
            free_ = s->next;
        } else {
            if (used_ == kSlab) {
                slab_ = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlab));
                slabs_.push_back(slab_);
                used_ = 0;
            }
            s = &slab_[used_++];
        }
        Unlock();
        return new (s) detail::ObjectLife();
    }
    void Give(detail::ObjectLife* life) {
        life->~ObjectLife();
        Slot* s = reinterpret_cast<Slot*>(life);
        Lock();
        s->next = free_;
        free_ = s;
        Unlock();
    }

private:
    union Slot {
        Slot* next;
        alignas(detail::ObjectLife) unsigned char bytes[sizeof(detail::ObjectLife)];
    };
    static constexpr size_t kSlab = 4096;
    void Lock() {
        while (busy_.exchange(true, std::memory_order_acquire))
            while (busy_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void Unlock() { busy_.store(false, std::memory_order_release); }

    std::atomic<bool> busy_{false};
    Slot* free_ = nullptr;
    Slot* slab_ = nullptr;
    size_t used_ = kSlab;
    std::vector<Slot*> slabs_;  // kept for leak checkers
};

// Never destroyed: Refs may be released during static destruction.
LifePool& Lives() {
    static LifePool* pool = new LifePool();
    return *pool;
}
}  // namespace

namespace detail {
ObjectLife* ObjectLife::New() { return Lives().Take(); }
void ObjectLife::Free(ObjectLife* life) { Lives().Give(life); }
}  // namespace detail

Object::Object() : life_(detail::ObjectLife::New()), instanceId_(++g_nextInstanceId) {}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::~Object() {
    MarkDestroyed();
    life_->Release();
}

void Object::Destroy(Object* obj, float delay) {
    detail::CheckMainThread("Object.Destroy");
    if (!obj || obj->IsDestroyed()) return;
    FrameLoop::Instance().ScheduleDestroy(obj, detail::CheckedDelay(delay, "Destroy"));
}

void Object::DestroyImmediate(Object* obj) {
    detail::CheckMainThread("Object.DestroyImmediate");
    if (!obj || obj->IsDestroyed()) return;
    if (obj->objectKind() == ObjectKind::GameObject) {
        GameObject::DestroyGameObjectImmediate(static_cast<GameObject*>(obj));
    } else if (obj->IsComponentKind()) {
        GameObject::DestroyComponentImmediate(static_cast<Component*>(obj));
    } else {
        DestroyPlainImmediate(obj);
    }
}

void Object::DestroyPlainImmediate(Object* obj) {
    obj->MarkDestroyed();
    FrameLoop::Guarded(obj, [&] { obj->OnObjectDestroyed(); });
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        engine::DontDestroyOnLoad(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        engine::DontDestroyOnLoad(c->gameObject());
    }
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go || go->IsDestroyed() || go->destroying()) return;
    if (go->parentObject()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go->name(), go);
        return;
    }
    SceneManager::MoveGameObjectToScene(go, SceneManager::persistentScene());
}

}  // namespace engine
