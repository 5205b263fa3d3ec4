#pragma once
#include "tests/support/TempDir.h"
// A started client Lua host over scripts packed into real script bundles.
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "ScriptFixture.h"
#include "client/script/Manager/LuaManager.h"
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
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Application::SetStreamingAssetsPath(oldStreaming);
        engine::Application::SetPersistentDataPath(oldPersistent);
        DebugConfig::ResetForTests();
        ScriptFixture::TearDown();
    }

    // Packs `scripts` (path under the script folder -> text) as the packaged content.
    void PackScripts(const std::map<std::string, std::string>& scripts) {
        for (const auto& [path, text] : scripts) sources.Write("lua/" + path, text);
        auto description =
            krel::packer::PackDescription::Parse(nlohmann::json::parse(R"({"bundles": [], "scripts": {"folder": "lua"}})"));
        krel::packer::BundlePacker packer(description, sources.str(), output.str());
        krel::packer::PackResult result = packer.Pack();
        engine::Application::SetStreamingAssetsPath(std::filesystem::path(result.packagedDir).parent_path().string());
    }

    // The root object with its Lua manager, as start-up makes them.
    LuaManager* MakeLuaManager() {
        MakeGameManager();
        manager = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        return manager;
    }
    engine::lua::LuaValue Global(std::string_view name) { return manager->Lua()->GetValue(name); }

    ScratchDir sources, output, persistent;
    LuaManager* manager = nullptr;
    std::string oldStreaming, oldPersistent;
};

}  // namespace krel::test
