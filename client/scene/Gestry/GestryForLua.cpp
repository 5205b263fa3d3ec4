/*
 * Offers scripts named clicks on scene objects. AddClick makes a tap recognizer under a name and
 * registers it with the manager; when it is recognized, a ray from the camera set through
 * SetMainCamera finds the object passed to the callback. The camera and the name table are
 * run-scoped, so a new run starts with neither.
 */
#include "client/scene/Gestry/GestryForLua.h"

#include <stdexcept>

#include "client/scene/Gestry/GYRunScoped.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"

namespace {
GYRunScoped<engine::Ref<engine::Camera>> g_cam;
GYRunScoped<std::map<std::string, std::shared_ptr<GYTapRecognizer>>> g_touches;
}  // namespace

engine::Camera* GestryForLua::mCam() { return g_cam.get().Get(); }

const std::map<std::string, std::shared_ptr<GYTapRecognizer>>& GestryForLua::mTouches() { return g_touches.get(); }

void GestryForLua::SetMainCamera(engine::GameObject* cam) {
    // A null object clears the camera; taps are then ignored until another is set.
    g_cam.get() = cam ? cam->GetComponent<engine::Camera>() : nullptr;
}

void GestryForLua::AddClick(const std::string& name, ClickCallback luaFunction) {
    auto& touches = g_touches.get();
    // A name must be removed before it is used again, otherwise the earlier recognizer would stay
    // registered with no name to remove it by.
    if (touches.count(name)) throw std::runtime_error(engine::Format("[GestryForLua]AddClick: name {0} is already in use", name));
    auto tap = std::make_shared<GYTapRecognizer>();
    // The handler gets the recognizer as an argument instead of capturing the shared pointer,
    // which would make the recognizer own itself.
    tap->gestureRecognizedEvent.Add([fn = std::move(luaFunction)](GYTapRecognizer& r) {
        if (r.isOnQUIX || !fn) return;
        // Looked up at each tap, so a camera set after AddClick is used too.
        engine::Camera* cam = mCam();
        if (!cam) return;
        const engine::Vector2 at = r.touchLocation();
        engine::RaycastHit hit;
        // A ray that hits nothing makes no call, so the callback is not told about a miss.
        if (engine::Physics::Raycast(cam->ScreenPointToRay(engine::Vector3(at.x, at.y, 0)), hit)) fn(hit.collider->gameObject());
    });
    touches[name] = tap;
    Gestry::addGestureRecognizer(tap);
}

void GestryForLua::RemoveClick(const std::string& name) {
    auto& touches = g_touches.get();
    auto it = touches.find(name);
    if (it == touches.end()) {
        // The manager reports a recognizer it never had.
        Gestry::removeGestureRecognizer(static_cast<GYAbstractGestureRecognizer*>(nullptr));
        return;
    }
    // Copied out first, since erasing the entry destroys the pointer that the iterator refers to.
    std::shared_ptr<GYTapRecognizer> tap = it->second;
    touches.erase(it);
    Gestry::removeGestureRecognizer(tap);
}
