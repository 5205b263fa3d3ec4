/*
 * Exposes the scene scheduler's static interface to Lua: switching, adding and clearing scenes,
 * finding objects, and controlling memory checks and unloading. Each entry is a thin lambda
 * without captures that forwards to SceneSchedulerNative, so the state lives in that class and
 * scripts need no instance. Work is done here only where types differ, as when Lua functions are
 * wrapped for the scheduler or a Lua array becomes a vector of strings.
 */
#include "client/script/Lua/LuaBinderScene.h"

#include <string>
#include <vector>

#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Framework/Core/Manager.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"

// Names registered more than once are overloads told apart by their parameters. ClearScene takes
// none, an alias with a function, or an alias, a name and a function; Find takes one to three
// arguments. A new overload should differ in its parameter list from those already under its name.
void BindSceneScheduler(engine::lua::LuaState& state) {
    using S = SceneSchedulerNative;
    using engine::lua::LuaFunction;
    using engine::lua::LuaTable;
    using Str = const std::string&;
    // The class and its GCMode and IsUnloadDuring rows are in the global piece; this adds the rest.
    state.Global()
        .Class<S, Manager>("SceneSchedulerNative")
        .Static("Goto", [](int32_t alias, LuaFunction start, LuaFunction complete, LuaFunction contributor,
                           float ratio) { S::Goto(alias, std::move(start), std::move(complete), std::move(contributor), ratio); })
        .Static("IsBusy", [] { return S::IsBusy(); })
        .Static("IsUnloading", [] { return S::IsUnloading(); })
        .Static("GetLoadProgress", [] { return S::GetLoadProgress(); })
        .Static("AddScene", [](int32_t alias, Str name) { S::AddScene(alias, name); })
        .Static("SetMainScene", [](int32_t alias, Str name) { S::SetMainScene(alias, name); })
        .Static("SetPreloadScene", [](int32_t alias) { S::SetPreloadScene(alias); })
        .Static("SetResidentScene", [](int32_t alias) { S::SetResidentScene(alias); })
        .Static("ResetResidentScene", [](int32_t alias, bool resetPreload) { S::ResetResidentScene(alias, resetPreload); })
        .Static("IsLoaded", [] { return S::IsLoaded(); })
        .Static("IsSceneLoaded", [](int32_t alias) { return S::IsSceneLoaded(alias); })
        .Static("ClearScene", [] { S::ClearScene(); })
        .Static("ClearScene", [](int32_t alias, LuaFunction action) { S::ClearScene(alias, S::LuaAction(std::move(action))); })
        .Static("ClearScene", [](int32_t alias, Str name, LuaFunction action) {
            // The function is moved into the scheduler's LuaAction wrapper, as in the two-argument
            // form. No IsAlive test is made here, so the handle reaches the scheduler as the
            // script passed it.
            S::ClearScene(alias, name, S::LuaAction(std::move(action)));
        })
        .Static("Find", [](Str path) { return S::Find(path); })
        .Static("Find", [](Str path, bool isActive) { return S::Find(path, isActive); })
        .Static("Find", [](Str path, bool isActive, bool inActiveScene) { return S::Find(path, isActive, inActiveScene); })
        .Static("SetForceMemoryCheck", [](bool on) { S::SetForceMemoryCheck(on); })
        .Static("SetDeviceMemoryLimit", [](float limit, bool on) { S::SetDeviceMemoryLimit(limit, on); })
        .Static("CheckIsNeedReleaseResource", [] { return S::CheckIsNeedReleaseResource(); })
        .Static("SetUnloadSceneFunction", [](bool on) { S::SetUnloadSceneFunction(on); })
        .Static("SetForceCloseCGFlag", [] { S::SetForceCloseCGFlag(); })
        .Static("RegisterLowMemoryEvent", [] { S::RegisterLowMemoryEvent(); })
        .Static("UnRegisterLowMemoryEvent", [] { S::UnRegisterLowMemoryEvent(); })
        .Static("ForceUnloadUnusedAssets", [](LuaFunction action) { S::ForceUnloadUnusedAssets(S::LuaAction(std::move(action))); })
        .Static("PreloadSceneListAsync",
                [](LuaTable names) {
                    std::vector<std::string> list;
                    // A handle without a live table counts as length zero, so Length is not called
                    // on it.
                    const size_t n = names.IsAlive() ? names.Length() : 0;
                    // Lua arrays start at 1, so the loop includes n: three names are read from
                    // indices 1, 2 and 3 and land in slots 0, 1 and 2. The order of the table is
                    // kept.
                    for (size_t i = 1; i <= n; ++i) list.push_back(names.Get<std::string>(int(i)));
                    // Runs for an empty list too, so the scheduler also sees a request that names
                    // no scenes.
                    S::PreloadSceneListAsync(list);
                })
        .StaticProperty(
            "IsSwitchScenario", [] { return S::IsSwitchScenario; }, [](bool v) { S::IsSwitchScenario = v; })
        .StaticProperty(
            "PreloadSceneAlias", [] { return S::PreloadSceneAlias; }, [](int32_t v) { S::PreloadSceneAlias = v; })
        .StaticProperty(
            "isTriggerLowMemory", [] { return S::isTriggerLowMemory; }, [](bool v) { S::isTriggerLowMemory = v; })
        .StaticProperty("IsOpenUnloadScene", [] { return S::IsOpenUnloadScene(); });
}
