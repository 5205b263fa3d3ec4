#pragma once
// A fresh engine and a fresh app core per test: registry, statics, singletons.
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/AsyncHandler.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/scene/Camera/CameraMode.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Timer/ScriptTimer.h"
#include "client/script/Utility/WordFilter.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace krel::test {

// Records every call into Lua; answers from a table of canned results.
class RecordingLuaManager : public LuaManager {
public:
    // Static, so a test can read the record without reaching the instance; it therefore outlives
    // the manager and has to be emptied through ResetRecord.
    static inline std::vector<std::string> calls;
    static inline int initStarts = 0;
    static inline int closes = 0;
    static inline bool throwOnCall = false;

    // Records only: no Lua state is built.
    void InitStart() override { ++initStarts; }
    // Counts the call and still runs the real close, unlike InitStart, which skips the base.
    void Close() override {
        ++closes;
        LuaManager::Close();
    }
    // The name is recorded before the throw, so a failing call appears in calls too. The arguments
    // are not kept, and a successful call returns the single string "ok" whatever the function.
    std::optional<LuaArgs> CallFunction(const std::string& funcName,
                                        std::span<const engine::lua::LuaValue> args) override {
        calls.push_back(funcName);
        if (throwOnCall) throw std::runtime_error("script error: attempt to call a nil value");
        return LuaArgs{std::string("ok")};
    }
    static void ResetRecord() {
        calls.clear();
        initStarts = 0;
        closes = 0;
        throwOnCall = false;
    }
};

class ScriptFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetAll();
    }
    // The engine goes first, so anything its teardown still writes to these statics is wiped by
    // the reset after it.
    void TearDown() override {
        EngineFixture::TearDown();
        ResetAll();
    }
    static void ResetAll() {
        Facade::ResetForTests();
        Tovrel::GameManager::ResetStaticsForTests();
        KrelGame::StartUp::StartUpModule::ResetForTests();
        KrelGame::Resource::AsyncHandler::Clear();
        KrelGame::Resource::ResourceModuleHelper::UnloadFalsePoolNames.clear();
        KrelGame::AssetBundleModule::AssetBundleManager::loader.reset();
        SDKManager::isLogoutSucc = false;
        SDKManager::isSwitchAcc = false;
        SceneSchedulerNative::IsUnloadDuring = false;
        CameraMode::isDebug = false;
        // A null function replaces the callback, so one registered by an earlier test is not left
        // behind.
        ScriptTimer::RegisterOnTimeCallback(nullptr);
        WordFilter::Release();
        engine::Tweens::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        RecordingLuaManager::ResetRecord();
    }

    // The root object with a game manager, as start-up makes it.
    Tovrel::GameManager* MakeGameManager() {
        // The root object is made before the manager is added; LuaClientFixture relies on this
        // call before it adds its Lua manager.
        engine::GameObject::Create("GameManager");
        return AppFacade::Instance().AddManager<Tovrel::GameManager>("GameManager");
    }
};

}  // namespace krel::test
