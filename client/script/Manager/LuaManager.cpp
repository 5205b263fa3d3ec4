/*
 * Builds the Lua state, runs the entry scripts in it and hands it to a looper on the same game
 * object. InitStart can take a state bound ahead of time or bind a new one, and it begins with
 * Close, so calling it again restarts the scripts. The calls into Lua do nothing while no state is
 * open.
 */
#include "client/script/Manager/LuaManager.h"

#include <exception>

#include "client/script/Lua/LuaBinder.h"
#include "client/script/Lua/LuaDefine.h"
#include "client/script/Lua/LuaLoader.h"
#include "client/script/Manager/LuaHostPrep.h"
#include "client/script/Utility/Util.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaLooper.h"

LuaManager::LuaManager() = default;

LuaManager::~LuaManager() = default;

void LuaManager::InitStart() {
    Close();
    loader_ = std::make_unique<LuaLoader>();
    // A state made ahead by the start-up, if there is one; else one made here.
    double bindSeconds = 0;
    // Take gives null when the prepared state was already used or its preparation failed, and the
    // branch below then makes a new one.
    if (LuaHostPrep* prep = LuaHostPrep::Current()) lua_ = prep->Take(bindSeconds);
    if (lua_) {
        LuaBinder::LogCost(bindSeconds);
    } else {
        lua_ = LuaHostPrep::NewState();
        LuaBinder::Bind(*lua_);
    }
    lua_->RegisterRoutines(this);
    lua_->AddSearchPath(Tovrel::Util::DataPath() + "lua");
    lua_->Start();

    // Runs outside the try block, so an error here reaches the caller even when onEntryFailed is
    // set.
    lua_->DoString(LuaDefine::SetClientConst());
    try {
        lua_->DoFile("Main.lua");
        engine::lua::LuaFunction main = lua_->GetFunction("Main");
        // A script without a global `Main` is accepted; its top-level code has already run by now.
        if (main.IsAlive()) {
            main.Call();
            main.Dispose();
        }
    } catch (const std::exception& e) {
        if (!onEntryFailed) throw;
        engine::Log::Exception(e, this);
        // A copy: the handler may reset the start-up, which may clear the hook.
        auto failed = onEntryFailed;
        failed(e.what());
        // Leaves before a looper is attached, so scripts that failed to start are not driven each
        // frame.
        return;
    }

    engine::GameObject* root = gameObject();
    engine::lua::LuaLooper* looper = root->GetComponent<engine::lua::LuaLooper>();
    if (!looper) looper = root->AddComponent<engine::lua::LuaLooper>();
    looper->SetState(lua_.get());
    loop_ = looper;
}

// Order matters: the looper lets go of the state before it is disposed, the profiler table is
// released while its state still exists, and the loader goes last. With nothing open it does no
// harm to call.
void LuaManager::Close() {
    if (engine::lua::LuaLooper* looper = loop_.Get()) {
        looper->SetState(nullptr);
        engine::Object::Destroy(looper);
    }
    loop_ = nullptr;
    profiler_ = nullptr;
    if (lua_) {
        lua_->Dispose();
        lua_.reset();
    }
    loader_.reset();
}

std::optional<LuaArgs> LuaManager::CallFunction(const std::string& funcName, std::span<const engine::lua::LuaValue> args) {
    // One named result built in place (an empty optional would be zero-filled
    // first), returned through every path so that it lands in the caller's slot.
    std::optional<LuaArgs> results(std::in_place);
    if (!HasState()) {
        results.reset();
        return results;
    }
    try {
        if (!lua_->CallFunctionInto(funcName, args, *results)) results.reset();
    } catch (const std::exception& e) {
        // Drops any results written before the error, so the caller sees nullopt and not a partial
        // list.
        results.reset();
        engine::Log::Exception(e, this);
    }
    return results;
}

void LuaManager::DoString(const std::string& cmd) {
    if (!HasState()) return;
    try {
        lua_->DoString(cmd);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

std::vector<engine::lua::LuaValue> LuaManager::DoFile(const std::string& filename) {
    if (!HasState()) return {};
    // Unlike DoString, script errors are not caught here and reach the caller; an empty result can
    // also mean that no state is open.
    return lua_->DoFile(filename);
}

std::vector<engine::lua::LuaValue> LuaManager::Require(const std::string& filename) {
    if (!HasState()) return {};
    return lua_->Require(filename);
}

void LuaManager::LuaGC() {
    if (HasState()) lua_->Collect();
}

void LuaManager::AttachProfiler() {
    if (!HasState()) return;
    // The profiler table is fetched on the first attach and reused until Close drops it.
    if (!profiler_.IsAlive()) {
        auto r = lua_->Require("profiler");
        if (!r.empty()) profiler_ = r[0].ToTable();
    }
    if (profiler_.IsAlive()) profiler_.CallMethod("start");
}

void LuaManager::DetachProfiler() {
    if (HasState() && profiler_.IsAlive()) profiler_.CallMethod("stop");
}

void LuaManager::OnDestroy() { Close(); }
