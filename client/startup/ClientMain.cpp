#include "client/startup/ClientMain.h"

#include <exception>
#include <memory>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/StartUpControllerEditorOnly.h"
#include "client/startup/UI/UI_LoginQueue_Panel_Update.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Prototype.h"

namespace KrelGame {

void StartPackagedResources(std::function<void()> ready, std::shared_ptr<AssetBundleModule::AssetBundleConfig> config) {
    using namespace AssetBundleModule;
    auto locator = std::make_shared<ZinAssetBundleLocator>();
    locator->config = config ? std::move(config) : std::make_shared<AssetBundleConfig>();
    locator->config->selectDownloadMode = DownloadABMode::DontDownloadAB;
    // No content server is asked: the packaged list is the whole table.
    locator->isServerMaintenanceDuring = true;
    Resource::ResourceModule::Initalize(
        [](Resource::ResourceMessageType type, std::function<void()> ok) {
            engine::Log::Warning("[ClientMain]resource message " + std::to_string(int(type)));
            if (ok) ok();
        },
        [](Resource::ResourceMessageType type, std::function<void()> ok, std::function<void()>) {
            engine::Log::Warning("[ClientMain]resource message " + std::to_string(int(type)));
            if (ok) ok();
        },
        locator, [](int64_t, std::function<void()> ok) { if (ok) ok(); },
        [ready = std::move(ready)] {
            // What the start-up preload reads before anything loads: the manifest (bundle dependencies) and the
            // dictionary of which bundle holds which asset.
            if (auto& loader = AssetBundleManager::loader) {
                try {
                    loader->LoadManifestAsset();
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("[ClientMain]") + e.what());
                }
                loader->LoadAssetDict();
            }
            Resource::ResourceModule::GetInst();
            if (ready) ready();
        });
}

void ClientMain() {
    // Object templates in bundles and built-in resources load as live prototypes.
    engine::Prototype::InstallAssetReader();
    // The queue and activation panels' templates may be opened by anyone.
    StartUp::UI_LoginQueue_Panel_Update::RegisterComponents();
    // Development scenes carry the developer start-up host.
    StartUp::StartUpControllerEditorOnly::RegisterComponent();
    // Packaged texts and the server archive follow the built-in configuration's file key.
    Client::InstallContentHooks();
    // The hand-off at the end of start-up, until the start-up controller does
    // it: the resource system over the packaged content, then the root
    // object, its game manager and the manager's second stage, which starts
    // the Lua host one frame later.
    StartPackagedResources([] {
        Main::CreateGameManagerObj();
        Tovrel::GameManager* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game);
        if (!gm) {
            engine::Log::Error("[ClientMain]no GameManager, the Lua host is not started");
            return;
        }
        gm->Init();
    });
}

}  // namespace KrelGame
