// A started client script host for benchmarks: Main.lua packed into a real
// script bundle, the resource system over that packaged content, the game
// manager and its Lua manager, as start-up makes them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/ClientMain.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "tools/packer/lib/BundlePacker.h"

namespace krel::bench {

class ScriptHost {
public:
    // `prepare` runs after packing, before the host starts (extra resources, roots).
    template <class Prepare>
    ScriptHost(const std::string& tag, const std::string& mainLua, Prepare prepare) {
        namespace fs = std::filesystem;
        std::random_device rd;
        dir = fs::temp_directory_path() / ("krel-bench-" + tag + "-" + std::to_string(rd()));
        fs::create_directories(dir / "src/lua");
        std::ofstream(dir / "src/lua/Main.lua") << mainLua;
        auto description = krel::packer::PackDescription::Parse(
            nlohmann::json::parse(R"({"bundles": [], "scripts": {"folder": "lua"}})"));
        krel::packer::BundlePacker packer(description, (dir / "src").string(), (dir / "out").string());
        auto result = packer.Pack();
        engine::Application::SetStreamingAssetsPath(fs::path(result.packagedDir).parent_path().string());
        engine::Application::SetPersistentDataPath((dir / "persistent").string());
        prepare(dir);
        bool ready = false;
        KrelGame::StartPackagedResources([&ready] { ready = true; });
        engine::FrameLoop::Instance().StepUntil([&ready] { return ready; }, 20);
        engine::GameObject::Create("GameManager");
        manager = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        manager->InitStart();
    }
    ScriptHost(const std::string& tag, const std::string& mainLua)
        : ScriptHost(tag, mainLua, [](const std::filesystem::path&) {}) {}
    ~ScriptHost() {
        manager->Close();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    std::filesystem::path dir;
    LuaManager* manager = nullptr;
};

}  // namespace krel::bench
