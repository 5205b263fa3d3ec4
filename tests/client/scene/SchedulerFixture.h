#pragma once
// A started client Lua host with the scene scheduler registered, packaged scenes written on demand and the
// memory figures set by hand.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/scene/SceneSchedulerNative.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "engine/content/Caching.h"
#include "engine/core/Application.h"
#include "engine/core/Profiler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "tests/client/script/LuaClientFixture.h"

namespace krel::test {

// Every script callback logs a line, so that its place among the native log lines shows.
inline const char* kSchedulerMain = R"(
events = {}
EventManager = { OnGlobalEvent = function(name, reason) events[#events + 1] = name .. "|" .. tostring(reason) end }
function cb(tag)
  return function()
    Debug.Log("cb:" .. tag .. " busy=" .. tostring(SceneSchedulerNative.IsBusy()))
  end
end
function Main() end
)";

class SchedulerFixture : public LuaClientFixture {
protected:
    static constexpr int64_t kMB = 1048576;

    void SetUp() override {
        LuaClientFixture::SetUp();
        SceneSchedulerNative::ResetStaticsForTests();
        engine::Caching::ResetForTests();
        engine::Profiler::SetTotalReservedMemory(512 * kMB);
        engine::SystemInfo::SetSystemMemorySize(4096);
        loadedHandle = engine::SceneManager::sceneLoaded().Add(
            [this](engine::Scene* s, engine::LoadSceneMode) { loads.push_back(s->name()); });
    }
    void TearDown() override {
        engine::SceneManager::sceneLoaded().Remove(loadedHandle);
        LuaClientFixture::TearDown();
        SceneSchedulerNative::ResetStaticsForTests();
        engine::Caching::ResetForTests();
        engine::Profiler::ResetForTests();
        engine::SystemInfo::ResetForTests();
    }

    // The Lua host over the scripts (and `extra` bundles), then the scheduler on the root object.
    void Start(const nlohmann::json& extra = {}) {
        PackScripts({{"Main.lua", kSchedulerMain}}, extra);
        MakeLuaManager()->InitStart();
        scheduler = AppFacade::Instance().AddManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    }

    // A packaged scene whose roots are named `roots`; a root "a/b" gets a child "b".
    static nlohmann::json SceneJson(const std::string& name, const std::vector<std::string>& roots) {
        nlohmann::json list = nlohmann::json::array();
        int id = 1;
        for (const std::string& r : roots) {
            const size_t slash = r.find('/');
            nlohmann::json node = {{"id", id++}, {"name", r.substr(0, slash)}};
            if (slash != std::string::npos)
                node["children"] = nlohmann::json::array({{{"id", id++}, {"name", r.substr(slash + 1)}}});
            list.push_back(node);
        }
        return {{"format", "krel-scene"}, {"version", 1}, {"name", name}, {"roots", list}};
    }
    void WriteScene(const std::string& name, const std::vector<std::string>& roots) {
        const std::filesystem::path dir = std::filesystem::path(engine::Application::streamingAssetsPath()) / "Scenes";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (name + ".scene.json")) << SceneJson(name, roots).dump();
    }

    void Lua(const std::string& chunk) { manager->Lua()->DoString(chunk); }
    engine::lua::LuaValue Eval(const std::string& expr) { return manager->Lua()->DoStringResults("return " + expr)[0]; }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        const int n = int(Eval("#events").ToNumber());
        for (int i = 1; i <= n; ++i) out.push_back(Eval("events[" + std::to_string(i) + "]").ToString());
        return out;
    }
    // A switch with logging callbacks and no contributor.
    void Goto(int alias, const std::string& contributor = "nil", float ratio = 0.0f) {
        gotoMark = log->CountPart("cb:complete");
        Lua("SceneSchedulerNative.Goto(" + std::to_string(alias) + ", cb('start'), cb('complete'), " + contributor +
            ", " + std::to_string(ratio) + ")");
    }
    // Steps until the last Goto's complete callback ran and the scheduler is idle; false after `frames`.
    bool Finish(int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            if (log->CountPart("cb:complete") > gotoMark && !SceneSchedulerNative::IsBusy()) return true;
            Step();
        }
        return log->CountPart("cb:complete") > gotoMark && !SceneSchedulerNative::IsBusy();
    }
    // The index of the first log line containing `part`, or -1.
    int LineOf(const std::string& part) {
        auto lines = log->Messages();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return int(i);
        return -1;
    }
    static engine::Scene* EngineScene(const std::string& name) { return engine::SceneManager::GetSceneByName(name); }
    static bool RootActive(const std::string& scene, const std::string& root) {
        engine::Scene* s = EngineScene(scene);
        if (!s || !s->isLoaded()) return false;
        for (engine::GameObject* go : s->GetRootGameObjects())
            if (go->name() == root) return go->activeSelf();
        return false;
    }

    SceneSchedulerNative* scheduler = nullptr;
    std::vector<std::string> loads;
    engine::EventHandle loadedHandle = 0;
    size_t gotoMark = 0;
};

}  // namespace krel::test
