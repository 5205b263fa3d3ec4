/*
 * Forwards trigger contacts to whichever script functions are set, and drops all script references
 * when the component is destroyed.
 */
#include "client/scene/MapScene/ColliderTriggerCtrl.h"

#include "client/scene/MapScene/ScriptCall.h"

void ColliderTriggerCtrl::Call(const engine::lua::LuaFunction& fn, engine::Collider* other) {
    if (!fn) return;
    if (Self) map_scene::CallScript(fn, Self, other);
    else map_scene::CallScript(fn, other);
}

void ColliderTriggerCtrl::OnDestroy() {
    Self = nullptr;
    OnEnter = nullptr;
    OnStay = nullptr;
    OnExit = nullptr;
}
