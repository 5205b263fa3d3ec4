/*
 * Starts a Lua client for each test and lets the test drive it with chunks of Lua. SetUp clears
 * the global HUD, GUI and dialogue state, copies the content sources, packs the recording script
 * as Main.lua and starts the manager. Game code then calls into GL_DialogueCtrl, whose functions
 * append to the Lua table `calls`; Run executes a chunk, and Calls takes the record and empties
 * it. The dialogue state is static and outlives a test, so it is reset at both ends.
 */
#pragma once
// The client's Lua host over packed content for the battle HUD and the
// dialogue stages: digit sprite sheets, a HUD item template, the dialogue and
// test-scene tables, and a "GL_DialogueCtrl" module that records its calls.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "client/actor/Battle/BattleHudComponents.h"
#include "client/actor/Dialogue/DialogueComponents.h"
#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueSceneTest.h"
#include "client/actor/Dialogue/DialogueStep.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/ui/UITools.h"
#include "engine/core/ImmediateGui.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/CanvasTypes.h"
#include "tests/client/script/LuaClientFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {

// on_start, on_end and on_close are globals that a test may define to act inside a callback. The
// call is recorded before its hook runs, so calls made by the hook come after it. `actions` keeps
// the latest action for a step index. select('#', ...) counts nils too: (1, nil) is recorded as
// "custom 2 1,nil".
inline constexpr const char* kRecordingDialogueLua = R"(
calls = {}
actions = {}
GL_DialogueCtrl = {}
local function add(s) calls[#calls + 1] = s end
function GL_DialogueCtrl.OnStartCallBack(action)
  local info = action:GetStepInfo()
  actions[info.step_index] = action
  add("start " .. action.DStageID .. " " .. info.step_index)
  if on_start then on_start(action) end
end
function GL_DialogueCtrl.OnEndCallBack(stage, entry)
  add("end " .. stage .. " " .. entry)
  if on_end then on_end(stage, entry) end
end
function GL_DialogueCtrl.OnCloseUICallBack()
  add("close")
  if on_close then on_close() end
end
function GL_DialogueCtrl.CustomPlayStage(...)
  local n = select('#', ...)
  local parts = {}
  for i = 1, n do parts[i] = tostring((select(i, ...))) end
  add("custom " .. n .. " " .. table.concat(parts, ","))
end
function Main() end
)";

class HudFixture : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        engine::RegisterCanvasTypes();
        engine::Prototype::InstallAssetReader();
        RegisterBattleHudComponents();
        RegisterDialogueComponents();
        UITools::ResetForTests();
        engine::ImmediateGui::ResetForTests();
        DialogueSceneTest::ResetTablesForTests();
        ResetDialogue();
        std::filesystem::copy(SourceDir() + "/tests/client/actor/data/sources", sources.str(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        auto description = nlohmann::json::parse(
            std::ifstream(SourceDir() + "/tests/client/actor/data/hud.json"));
        PackScripts({{"Main.lua", kRecordingDialogueLua}}, description);
        MakeLuaManager()->InitStart();
        // Stops here if no Lua state came up, since Run uses it without a check.
        ASSERT_TRUE(manager->HasState());
        // Borrowed from the manager, which keeps ownership; not to be deleted or used after
        // teardown.
        loader = KrelGame::AssetBundleModule::AssetBundleManager::loader.get();
        ASSERT_NE(loader, nullptr);
    }
    void TearDown() override {
        // Prints the captured log only for a failed test, and before the base class is torn down.
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::fprintf(stderr, "log: %s\n", m.c_str());
        ResetDialogue();
        UITools::ResetForTests();
        engine::ImmediateGui::ResetForTests();
        DialogueSceneTest::ResetTablesForTests();
        LuaClientFixture::TearDown();
        itemTemplate.reset();
    }
    static void ResetDialogue() {
        // The stage is cleared while the manager is still reachable, before m_instance is set to
        // null. With no manager, only the statics are reset.
        if (DialogueMgr* mgr = DialogueMgr::m_instance.Get()) mgr->ClearStage();
        DialogueMgr::m_instance = nullptr;
        DialogueMgr::configTable.reset();
        DialogueStep::m_kRoot = nullptr;
    }

    // Only the first result is returned. "(no result)" tells a chunk that returns nothing from one
    // that returns an empty string.
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    // The recorded GL_DialogueCtrl calls, "; "-joined, and forgets them.
    std::string Calls() {
        // Joining and emptying happen in one chunk. The script looks up `calls` as a global on
        // each call, so it goes on recording into the new table.
        std::string out = Run("local s = table.concat(calls, '; ') calls = {} return s");
        return out;
    }

    // Loads the digit sheet so that its sprites answer at once from then on.
    void PreloadDigits() {
        // The callback writes to this local by reference, so the function waits for it and does
        // not return right after the request.
        bool called = false;
        loader->LoadSprite("n0", [&](engine::Object*) { called = true; }, false);
        ASSERT_TRUE(loop().StepUntil([&] { return called; }, 20));
    }
    // The HUD item template (a first child with a rectangle and canvas group, the item control and a digit row).
    engine::GameObject* ItemTemplate() {
        std::ifstream in(SourceDir() + "/tests/client/actor/data/sources/ui/hud_item.prefab");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fixture owns the template: the returned pointer holds until the next call or the end
        // of TearDown.
        itemTemplate = engine::Prototype::Load(text, "HudItem");
        return itemTemplate.get();
    }

    KrelGame::AssetBundleModule::AssetBundleLoader* loader = nullptr;
    std::shared_ptr<engine::GameObject> itemTemplate;
};

}  // namespace krel::test
