#pragma once
// The sound manager over packed content: a test sound table, clip records in the sound-effect bundle and one bundle
// per piece of music, the Lua host started on a small script, frames stepped on the virtual clock.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "tests/client/script/LuaClientFixture.h"

namespace audiotest {

using engine::AudioSource;
using KrelGame::AssetBundleModule::AssetBundleLoader;
using KrelGame::AssetBundleModule::AssetBundleManager;

constexpr float kFrame = 1.0f / 60.0f;

// Scripts log warnings into a list; the button sound is counted.
constexpr const char* kMain = R"(
warnings = {}
Debug = {LogWarning = function(s) warnings[#warnings + 1] = s end}
Audio = {pressed = 0, PressButtonSound = function() Audio.pressed = Audio.pressed + 1 end}
function Main() end
)";

class AudioFixture : public krel::test::LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        AudioManager::CameraModuleMode = true;
    }
    void TearDown() override {
        AudioManager::CameraModuleMode = true;
        LuaClientFixture::TearDown();
    }

    // The standard table: a one-shot, a three-times, a ducking sound, a row of two cached units, music rows.
    static std::string DefaultTable() {
        return R"([
  ["id", "priority", "sound_type", "ctrl_fadein", "ctrl_fadeout", "ctrl_bgm", "ctrl_time", "content"],
  [201, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 1, "volume": 100}]],
  [202, 1, 1, 0, 0, 100, 0, [{"path": "hit", "times": 3, "volume": 50}]],
  [203, 1, 1, 0, 0, 30, 2000, [{"path": "roar", "times": 1, "volume": 100}]],
  [204, 1, 1, 0, 0, 100, 0, [{"path": "step_a", "times": 1, "volume": 100}, {"path": "step_b", "times": 1, "volume": 100}]],
  [205, 1, 1, 0, 0, 100, 0, []],
  [206, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 0, "volume": 100}]],
  [101, 1, 0, 500, 250, 100, 0, [{"path": "bgm_town", "times": 0, "volume": 80}]],
  [102, 1, 0, 0, 0, 100, 0, [{"path": "bgm_battle", "times": 0, "volume": 100}]]
])";
    }

    // Packs the table and the clips, starts the Lua host, registers the manager and loads the sound-effect bundle.
    void Start(const std::string& table = DefaultTable()) {
        const std::map<std::string, float> se = {{"click", 0.5f}, {"hit", 0.85f}, {"roar", 0.5f},
                                                 {"step_a", 0.25f}, {"step_b", 0.25f}};
        const std::map<std::string, float> music = {{"bgm_town", 10.0f}, {"bgm_battle", 20.0f}};
        nlohmann::json bundles = nlohmann::json::array();
        nlohmann::json seAssets = nlohmann::json::array();
        for (const auto& [name, length] : se) {
            sources.Write("audio/se/" + name + ".audioclip", nlohmann::json{{"length", length}}.dump());
            seAssets.push_back({{"file", "audio/se/" + name + ".audioclip"}});
        }
        bundles.push_back({{"name", "se"}, {"assets", seAssets}});
        for (const auto& [name, length] : music) {
            sources.Write("audio/bgm/" + name + ".audioclip", nlohmann::json{{"length", length}}.dump());
            bundles.push_back({{"name", name}, {"assets", {{{"file", "audio/bgm/" + name + ".audioclip"}}}}});
        }
        PackScripts({{"Main.lua", kMain}, {"config/client/AudioConfig.json", table}},
                    {{"bundles", bundles}, {"configs", {{"folder", "config"}}}});
        MakeLuaManager()->InitStart();
        loader = AssetBundleManager::loader.get();
        ASSERT_NE(loader, nullptr);
        bool loaded = false;
        loader->LoadAssetBundle("se.quorl3d", std::string(AssetBundleLoader::RootReference),
                                KrelGame::AssetBundleModule::LoadedABType::NONE,
                                [&](std::shared_ptr<KrelGame::AssetBundleModule::LoadedAB>) { loaded = true; });
        ASSERT_TRUE(loop().StepUntil([&] { return loaded; }, 20));
        ASSERT_TRUE(loop().StepUntil([&] { return !loader->IsLoadingAB(); }, 20));
        KeepSoundEffects();
        audio = AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr);
        audio->Init();
        audio->SetBgmVolume(1);
        audio->SetSEVolume(1);
    }

    // As the content's preload rule for the bundle says: unloading it after caching keeps the clips alive.
    void KeepSoundEffects() { loader->ChangeUnloadMode("se.quorl3d", false); }
    void Frames(int n) { loop().StepFrames(n, kFrame); }
    // Frames of no virtual time until the music bundles have arrived.
    void SettleLoads() { ASSERT_TRUE(loop().StepUntil([&] { return !loader->IsLoadingAB(); }, 20)); }
    // References the loader holds on a bundle under its root key (0 once it is gone).
    int32_t RootRefs(const std::string& bundle) const {
        auto loaded = loader->FindLoaded(bundle + ".quorl3d");
        return loaded ? loaded->DependenciesBy().GetCount(std::string(AssetBundleLoader::RootReference)) : 0;
    }
    bool Active(const AudioSource* s) const { return audio->GetPlayingInfo(s) != nullptr; }
    int LuaWarnings() { return int(manager->Lua()->DoStringResults("return #warnings")[0].ToNumber()); }

    AssetBundleLoader* loader = nullptr;
    AudioManager* audio = nullptr;
};

}  // namespace audiotest
