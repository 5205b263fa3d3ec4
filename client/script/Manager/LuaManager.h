#pragma once
// The owner of the one Lua state: opens the native modules, registers the
// binding table, runs the constants chunk and "Main.lua", and drives the
// per-frame looper. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/script/Framework/Core/Manager.h"
#include "engine/lua/LuaResults.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"

namespace engine::lua {
class LuaLooper;
}
class LuaLoader;

// Arguments handed to Lua, and the results it gives back (short ones inline).
using LuaArgs = engine::lua::LuaResults;

class LuaManager : public Manager {
public:
    LuaManager();
    ~LuaManager() override;

    // Builds and starts the Lua side. A script error of "Main.lua" or `Main`
    // reaches the caller as engine::lua::LuaException.
    virtual void InitStart();
    // Called (with the error) when the entry script fails to load or run; without it the error propagates.
    static inline std::function<void(const std::string&)> onEntryFailed;
    // Drops the looper, the state and the loader.
    virtual void Close();
    // Calls the global function of a dotted name; nullopt when there is no
    // state or no such function (nothing logged), or when the call raises
    // (logged as an exception).
    virtual std::optional<LuaArgs> CallFunction(const std::string& funcName, std::span<const engine::lua::LuaValue> args);
    std::optional<LuaArgs> CallFunction(const std::string& funcName, const LuaArgs& args) {
        return CallFunction(funcName, std::span<const engine::lua::LuaValue>(args.data(), args.size()));
    }
    // Runs a chunk under the default chunk name; nothing without a state.
    virtual void DoString(const std::string& cmd);
    std::vector<engine::lua::LuaValue> DoFile(const std::string& filename);
    std::vector<engine::lua::LuaValue> Require(const std::string& filename);
    virtual void LuaGC();
    void AttachProfiler();
    void DetachProfiler();

    engine::lua::LuaState* Lua() const { return lua_.get(); }
    bool HasState() const { return lua_ && lua_->IsOpen(); }

    void OnDestroy() override;

private:
    std::unique_ptr<LuaLoader> loader_;
    std::unique_ptr<engine::lua::LuaState> lua_;
    engine::Ref<engine::lua::LuaLooper> loop_;
    engine::lua::LuaTable profiler_;
};
