#pragma once
// Relays a scene object's enable, disable and destroy to native listeners
// (and to Lua functions when a script set them), and hosts the routines that
// must stop when that object goes away.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

namespace engine {
class GameObject;
}

using OnGameObjectEnable = std::function<void(engine::GameObject*)>;
using OnGameObjectDisable = std::function<void(engine::GameObject*)>;
using OnGameObjectDestroy = std::function<void(engine::GameObject*)>;

class KrelBehaviour : public engine::Behaviour {
public:
    // Listener handles, for the Remove calls; 0 for an empty listener.
    engine::EventHandle AddEnableListener(OnGameObjectEnable listener) { return onGameObjectEnable.Add(std::move(listener)); }
    void RemoveEnableListener(engine::EventHandle h) { onGameObjectEnable.Remove(h); }
    engine::EventHandle AddDisableListener(OnGameObjectDisable listener) {
        return onGameObjectDisable.Add(std::move(listener));
    }
    void RemoveDisableListener(engine::EventHandle h) { onGameObjectDisable.Remove(h); }
    engine::EventHandle AddDestroyListener(OnGameObjectDestroy listener) {
        return onGameObjectDestroy.Add(std::move(listener));
    }
    void RemoveDestroyListener(engine::EventHandle h) { onGameObjectDestroy.Remove(h); }

    engine::Event<engine::GameObject*> onGameObjectEnable;
    engine::Event<engine::GameObject*> onGameObjectDisable;
    engine::Event<engine::GameObject*> onGameObjectDestroy;

    // Nothing in the client fills these (the class is native-only); kept so
    // that a native caller may hand over script functions.
    engine::lua::LuaFunction onGameObjectEnableLua;
    engine::lua::LuaFunction onGameObjectDisableLua;
    engine::lua::LuaFunction onGameObjectDestroyLua;
    engine::lua::LuaTable luaSelf;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CallLua(const engine::lua::LuaFunction& fn);
};
