#pragma once
// A started Lua host (scripts packed into real script bundles) with the
// script events and the default button sound recorded in the Lua list
// `events`, the interface root from the built-in templates, and a built-in
// resource folder for panel templates. Frames run on the virtual clock.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "client/platform/Audio/AudioManager.h"
#include "client/platform/Audio/SoundID.h"
#include "client/script/Lua/DelayLuaFun.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Input.h"
#include "engine/ui/Widgets.h"
#include "tests/client/script/LuaClientFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {

inline const char* kPanelPrelude = R"(
events = {}
function note(x) events[#events + 1] = x end
EventManager = { OnGlobalEvent = function(name, go) note(name) end }
Audio = { PressButtonSound = function() note("sound") end }
function Main() end
)";

// A template document around `root` (an object).
inline std::string TemplateDoc(const std::string& root) {
    return R"({"format":"krel-template","version":1,"root":)" + root + "}";
}

class PanelFixture : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        engine::Screen::ResetForTests();
        engine::Input::ResetForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        Tovrel::PanelManager::ResetForTests();
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        namespace fs = std::filesystem;
        fs::create_directories(resources.path() / "GameBase");
        fs::copy_file(SourceDir() + "/sample/packaged/Resources/GameBase/UICanvas.prefab",
                      resources.path() / "GameBase/UICanvas.prefab");
        engine::Resources::SetRoot(resources.str());
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
    }
    void TearDown() override {
        Tovrel::PanelManager::ResetForTests();
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        engine::Resources::SetRoot("");
        engine::Resources::ResetForTests();
        engine::Screen::ResetForTests();
        LuaClientFixture::TearDown();
    }

    // Starts the Lua host with the prelude and `script`; `files` and `extra` add packed files and pack keys.
    void StartLua(const std::string& script = "", std::map<std::string, std::string> files = {},
                  const nlohmann::json& extra = {}) {
        files["Main.lua"] = std::string(kPanelPrelude) + script;
        PackScripts(files, extra);
        MakeLuaManager()->InitStart();
    }
    // A built-in panel template at `path` (no extension).
    void WriteTemplate(const std::string& path, const std::string& root) {
        resources.Write(path + ".prefab", TemplateDoc(root));
    }
    void Lua(const std::string& chunk) { manager->Lua()->DoString(chunk); }
    engine::lua::LuaValue Eval(const std::string& expr) {
        auto r = manager->Lua()->DoStringResults("return " + expr);
        return r.empty() ? engine::lua::LuaValue() : r[0];
    }
    // The recorded events joined by ",".
    std::string Events() {
        auto r = manager->Lua()->DoStringResults("return table.concat(events, ',')");
        return r.empty() ? std::string() : r[0].ToString();
    }
    void ClearEvents() { Lua("events = {}"); }
    // Publishes `value` as the Lua global `name`.
    template <class T>
    void SetGlobal(const std::string& name, T* value) {
        manager->Lua()->SetValue(name, engine::lua::LuaValue(value));
    }
    bool Logged(const std::string& part) {
        for (const auto& line : log->Messages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    ScratchDir resources;
};

}  // namespace krel::test
