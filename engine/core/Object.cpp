#include "engine/core/Object.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Threads.h"

namespace engine {
namespace {
std::atomic<int32_t> g_nextInstanceId{0};
}

Object::Object() : life_(new detail::ObjectLife()), instanceId_(++g_nextInstanceId) {}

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
