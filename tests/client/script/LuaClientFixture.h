#pragma once
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
// A started client Lua host over scripts packed into real script bundles.
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "ScriptFixture.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/ClientMain.h"
#include "client/startup/Client/DebugConfig.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Application.h"
#include "tools/packer/lib/BundlePacker.h"

namespace krel::test {

// A scratch folder for one test.
class ScratchDir : public krel::test::TempDir {
public:
    ScratchDir() : krel::test::TempDir("krel-lua-") {}
};

class LuaClientFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        DebugConfig::ResetForTests();
        oldStreaming = engine::Application::streamingAssetsPath();
        oldPersistent = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(persistent.str());
    }
    void TearDown() override {
        if (manager && manager->HasState()) { EXPECT_EQ(manager->Lua()->StackTop(), 0) << "the Lua stack is not balanced"; }
        if (manager) manager->Close();
        KrelGame::AssetBundleModule::AssetBundleManager::ResetForTests();
        KrelGame::Resource::ResourceModule::ResetForTests();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Application::SetStreamingAssetsPath(oldStreaming);
        engine::Application::SetPersistentDataPath(oldPersistent);
        DebugConfig::ResetForTests();
        ScriptFixture::TearDown();
    }

    // Packs `scripts` (path under the script folder -> text) as the packaged content.
    // `extra` adds keys to the pack's description (keys, configuration tables).
    void PackScripts(const std::map<std::string, std::string>& scripts, const nlohmann::json& extra = {}) {
        for (const auto& [path, text] : scripts) sources.Write(path.rfind("config/", 0) == 0 ? path : "lua/" + path, text);
        auto json = nlohmann::json::parse(R"({"bundles": [], "scripts": {"folder": "lua"}})");
        if (extra.is_object()) json.update(extra);
        auto description = krel::packer::PackDescription::Parse(json);
        krel::packer::BundlePacker packer(description, sources.str(), output.str());
        krel::packer::PackResult result = packer.Pack();
        const std::filesystem::path streaming = std::filesystem::path(result.packagedDir).parent_path();
        engine::Application::SetStreamingAssetsPath(streaming.string());
        // The built-in camera rig that the game manager's camera module loads, as the deployment has it.
        std::filesystem::create_directories(streaming / "Resources/GameBase");
        std::filesystem::copy_file(SourceDir() + "/sample/packaged/Resources/GameBase/CameraRig.prefab",
                                   streaming / "Resources/GameBase/CameraRig.prefab",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The resource system over the packaged content, as start-up makes it before the Lua host; once per test.
    void StartResources(std::shared_ptr<KrelGame::AssetBundleModule::AssetBundleConfig> config = nullptr) {
        if (resourcesStarted) return;
        bool ready = false;
        KrelGame::StartPackagedResources([&ready] { ready = true; }, std::move(config));
        ASSERT_TRUE(loop().StepUntil([&ready] { return ready; }, 20)) << "the resource system did not start";
        resourcesStarted = true;
    }

    // The root object with its Lua manager, as start-up makes them (after the resource system).
    LuaManager* MakeLuaManager() {
        StartResources();
        MakeGameManager();
        manager = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        return manager;
    }
    engine::lua::LuaValue Global(std::string_view name) { return manager->Lua()->GetValue(name); }

    ScratchDir sources, output, persistent;
    LuaManager* manager = nullptr;
    std::string oldStreaming, oldPersistent;
    bool resourcesStarted = false;
};

}  // namespace krel::test
