#pragma once
// Timeline templates packed into a content bundle, the client's Lua host and game manager, and the probe command.
// The game manager is ticked by hand in 1/60 s steps; everything else runs on the virtual clock.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/actor/Battle/QuorlBattleFormation.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/actor/TimeLine/TimelineModule.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/script/Utility/LuaHelper.h"
#include "tests/client/actor/ProbeCommand.h"
#include "tests/client/script/LuaClientFixture.h"

namespace krel::test {

class TimelineFixture : public LuaClientFixture {
protected:
    struct Cmd {
        Cmd(std::string t, float s, float e, std::string fails = "")
            : tag(std::move(t)), start(s), end(e), throwOn(std::move(fails)) {}
        std::string tag;
        float start;
        float end;
        std::string throwOn;
    };

    void SetUp() override {
        LuaClientFixture::SetUp();
        ProbeCommand::Register();
        Forget();
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::fprintf(stderr, "log: %s\n", m.c_str());
        Forget();
        LuaClientFixture::TearDown();
    }
    static void Forget() {
        ProbeCommand::journal.clear();
        ProbeCommand::onPlay = nullptr;
        KrelGame::QuorlBattleEngine::ResetForTests();
        KrelGame::QuorlBattleFormation::ResetForTests();
        KrelGame::QuorlCmtTimeLineCtrl::FRAME_RATE = 30;
    }

    // A template whose root carries the timeline (with `ctrl` as its fields) and one child per command.
    void AddTemplate(const std::string& name, nlohmann::json ctrl, const std::vector<Cmd>& cmds) {
        nlohmann::json refs = nlohmann::json::array(), children = nlohmann::json::array();
        int id = 10;
        for (const Cmd& c : cmds) {
            nlohmann::json fields = {{"Start", c.start}, {"End", c.end}, {"Tag", c.tag}, {"ThrowOn", c.throwOn}};
            nlohmann::json comp = {{"type", "ProbeCommand"}, {"id", id + 1}, {"fields", fields}};
            children.push_back({{"id", id}, {"name", c.tag}, {"components", nlohmann::json::array({comp})}});
            refs.push_back({{"ref", id + 1}});
            id += 10;
        }
        if (!ctrl.is_object()) ctrl = nlohmann::json::object();
        ctrl["TimeLines"] = refs;
        nlohmann::json root = {{"id", 1}, {"name", name}, {"children", children}};
        root["components"] = nlohmann::json::array({{{"type", "QuorlCmtTimeLineCtrl"}, {"id", 2}, {"fields", ctrl}}});
        sources.Write("timelines/" + name + ".prefab",
                      nlohmann::json{{"format", "krel-template"}, {"version", 1}, {"root", root}}.dump());
        templates.push_back(name);
    }

    // Packs the templates with `lua` as the scripts and starts the Lua host and the game manager.
    void Start(const std::string& lua = "function Main() end") {
        if (templates.empty()) AddTemplate("TL_Empty", {}, {});
        PackScripts({{"Main.lua", lua}},
                    nlohmann::json::parse(R"({"bundles": [{"name": "timelines", "assets": [{"folder": "timelines"}]}]})"));
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
        gm = Tovrel::LuaHelper::GetGameManager();
        ASSERT_NE(gm, nullptr);
        module = dynamic_cast<TimelineModule*>(gm->GetGameModule("TimelineModule"));
        ASSERT_NE(module, nullptr);
        owner = engine::GameObject::Create("Owner");
        owner->AddComponent<KrelGame::QuorlActorCtrl>();
        target = engine::GameObject::Create("Target");
        target->AddComponent<KrelGame::QuorlActorCtrl>();
        // As the scripts do before a battle: the templates' bundle is loaded before timelines are played.
        for (const std::string& name : templates) {
            bool loaded = false;
            KrelGame::Resource::ResourceModule::LoadPrefabAsync(name, [&loaded](engine::Object*) { loaded = true; }, true);
            ASSERT_TRUE(loop().StepUntil([&] { return loaded; }, 60)) << name;
            KrelGame::Resource::ResourceModule::AddIfNotPreload(name, false);
        }
        // Line the module up so that its next tick comes two steps from now.
        if (gm->CurScaledFrame() - module->PrevFrame == 1) Steps(1);
        ASSERT_EQ(gm->CurScaledFrame(), module->PrevFrame);
    }

    // Scaled 1/60 s steps of the game manager; a module tick every second one.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) gm->Tick(1 / 60.f, 1 / 60.f);
    }
    void Ticks(int n) { Steps(2 * n); }

    KrelGame::QuorlCmtTimeLineCtrl* Play(const std::string& name,
                                         KrelGame::PlayTimeLineMode mode = KrelGame::PlayTimeLineMode::DEFAULT_MODE,
                                         bool fromLoopStart = false,
                                         KrelGame::CameraAnimMode camera = KrelGame::CameraAnimMode::PLAY) {
        return KrelGame::QuorlBattleEngine::PlayTimeLine(name, owner, target, mode, fromLoopStart, camera);
    }
    KrelGame::Resource::GameObjectPool* Pool(const std::string& name) {
        return KrelGame::Resource::ResourceModule::GetPoolModule()->GetPoolByName(name);
    }
    // The journal so far, and forgets it.
    std::string Take() {
        std::string out = ProbeCommand::Joined();
        ProbeCommand::journal.clear();
        return out;
    }
    size_t Errors() { return log->Messages(engine::LogType::Error).size(); }
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }

    std::vector<std::string> templates;
    Tovrel::GameManager* gm = nullptr;
    TimelineModule* module = nullptr;
    engine::GameObject* owner = nullptr;
    engine::GameObject* target = nullptr;
};

}  // namespace krel::test
