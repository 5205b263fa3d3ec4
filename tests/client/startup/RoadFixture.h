#pragma once
// The whole start-up road in-process: the start-up host on a scene object,
// packaged content packed from tests/client/startup/road (the test scripts
// and one object template), the deployment site on the test HTTP server,
// and the login and game peers on 127.0.0.1. The test scripts print each
// call they get as a "[road] ..." line of the captured log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Step3Fixture.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/login/MessageManager.h"
#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Net.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Client/ZinAssetBundleConfig.h"
#include "client/startup/RoadReset.h"
#include "client/startup/StartUpController.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/AndroidBridge.h"
#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/GameServerRole.h"
#include "tools/gamepeer/peer/LoginServerRole.h"
#include "tools/packer/lib/BundlePacker.h"
#include "tools/packer/lib/PackDescription.h"

namespace krel::test {

class RoadFixture : public Step3Fixture {
protected:
    static constexpr int32_t kZone = 5;

    void SetUp() override {
        Step3Fixture::SetUp();
        ResetRoad();
        // The packaged content: the test scripts and one template.
        const std::string sources = SourceDir() + "/tests/client/startup/road";
        auto description = krel::packer::PackDescription::ParseFile(sources + "/pack.json");
        krel::packer::BundlePacker packer(description, sources, packed.str());
        const krel::packer::PackResult result = packer.Pack();
        streaming = std::filesystem::path(result.packagedDir).parent_path().string();
        engine::Application::SetStreamingAssetsPath(streaming);
        KrelGame::AssetBundleModule::AssetBundleLoad::ResetForTests();
        WritePackaged("web_server_url.json", R"({"urls": [")" + Base("a") + R"("]})");
        WritePackaged("logo_config.json", R"([{"id": 1, "logo_type": 4, "time": 0.5}])");
        WritePackaged("allowed_language.json", R"({"languages": ["English"], "voVariants": []})");
        WritePackaged("Scenes/Scenes_Login.scene.json",
                      R"({"format": "krel-scene", "version": 1, "name": "Scenes_Login", "roots": []})");
        WritePackaged("Android/client_version", "1.2.0.0");
        // The content server holds what the packer made for it.
        std::filesystem::copy(std::filesystem::path(result.serverDir).parent_path(), site.str() + "/patch",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        site.Write("patch/Android/client_version", "1.2.3.4");

        // The SDK login record the device's answers make: the game login's password.
        const auto& replies = engine::AndroidBridge::Replies();
        nlohmann::ordered_json sdk = nlohmann::ordered_json::object();
        sdk["id"] = replies.userId;
        sdk["token"] = replies.token;
        sdk["data"] = replies.channel;
        sdk["version"] = replies.version;
        record = sdk.dump();
        StartPeers();
        WriteRoadSite();
    }
    void TearDown() override {
        StopController();
        if (game) game->Stop();
        if (loginPeer) loginPeer->Stop();
        gameRole.reset();
        loginRole.reset();
        ResetRoad();
        Step3Fixture::TearDown();
    }

    void ResetRoad() {
        KrelGame::ResetLoginRoadForTests();
        engine::AssetBundle::UnloadAllAssetBundles(true);
    }

    void StopController() {
        if (auto* lua = AppFacade::Instance().GetManager<LuaManager>("LuaManager")) lua->Close();
        StartUpController::ResetForTests();
    }

    void WritePackaged(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(streaming + "/" + path).parent_path());
        std::ofstream(streaming + "/" + path, std::ios::binary) << text;
    }

    void StartPeers() {
        auto data = krel::tools::PeerData::Parse(R"({
          "server_version": "7.1.0",
          "accounts": [{"account": "undefined", "password": )" + nlohmann::json(record).dump() + R"(, "accid": 1001,
            "roles": [{"zone": 5, "id": 51, "nickname": "Al", "level": 9, "timestamp": 100, "role": 2}]}],
          "game_roles": [{"accid": 1001, "zone": 5, "id": 51, "nickname": "Al", "role": 2}]
        })");
        loginPeer = std::make_unique<krel::tools::GamePeer>();
        loginRole = std::make_unique<krel::tools::LoginServerRole>(*loginPeer, data);
        loginPeer->Start();
        game = std::make_unique<krel::tools::GamePeer>();
        krel::tools::GameServerRole::Options options;
        options.keyBits = 1024;
        gameRole = std::make_unique<krel::tools::GameServerRole>(*game, data, options);
        game->Start();
    }

    // The default site with this client's channel and the two peers.
    void WriteRoadSite() {
        Client::InitPkgCustomCfg("{}");
        channel = std::to_string(Client::Channel());
        site.Write("group.json", R"([{"id": 1, "name": "main", "version": "1.2.9.9", "group": "g1",
            "channels": [{"id": ")" + channel + R"(", "urls": ["https://store.example/full.apk", "https://b"]}]}])");
        site.Write("g1/server_list.json", R"({"logins": ["ws://127.0.0.1:)" + std::to_string(loginPeer->Port()) +
                                             R"("], "games": [{"id": 5, "name": "five", "urls": ["ws://127.0.0.1:)" +
                                             std::to_string(game->Port()) + R"("]}]})");
    }

    // The host on a scene object, with the first scene's three values.
    StartUpController* StartController() {
        auto* go = engine::GameObject::Create("StartUpController");
        auto* c = go->AddComponent<StartUpController>();
        std::ifstream in(SourceDir() + "/sample/packaged/Resources/Language/LanguageConfigGroup.json");
        std::stringstream text;
        text << in.rdbuf();
        c->languageConfigGroup = std::make_shared<KrelGame::Language::LanguageConfigGroup>(
            KrelGame::Utilities::JsonManager::Deserialize<KrelGame::Language::LanguageConfigGroup>(
                std::string_view(text.str())));
        c->languageStringGroup = std::make_shared<KrelGame::Language::LanguageStringGroup>();
        c->assetBundleConfig = std::make_shared<ZinAssetBundleConfig>();
        return c;
    }
    static StartUpController* Host() { return StartUpController::Instance(); }

    // Frames on the virtual clock with real I/O landing in between.
    bool Go(const std::function<bool()>& condition, int frames = 2400) { return Run(condition, 0.1, frames); }
    bool InGame() { return Logged("[road] Enter true"); }
    size_t Count(std::string_view part) { return log->CountPart(part); }
    // The last lines of the log, for failure messages.
    std::string Tail(size_t n = 60) {
        const auto lines = log->Messages();
        std::string out;
        for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }
    static size_t GameManagers() { return engine::GameObject::FindObjectsOfType<Tovrel::GameManager>(true).size(); }

    TempDir packed{"krel-road-pack-"};
    std::string streaming;
    std::string channel;
    std::string record;
    std::unique_ptr<krel::tools::GamePeer> loginPeer, game;
    std::unique_ptr<krel::tools::LoginServerRole> loginRole;
    std::unique_ptr<krel::tools::GameServerRole> gameRole;
};

}  // namespace krel::test
