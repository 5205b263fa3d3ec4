#include "client/startup/ClientMain.h"
#include "client/startup/Client/ProjectLayers.h"

#include <exception>
#include <memory>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/scene/Rendering/RendererFeatures/ClientRenderer.h"
#include "client/startup/Client/Client.h"
#include "client/startup/StartUpController.h"
#include "client/startup/StartUpControllerEditorOnly.h"
#include "client/startup/UI/UI_LoginQueue_Panel_Update.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/joystick/JoystickStick.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics2d/Physics2DTypes.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vcam/VcamTypes.h"

namespace KrelGame {

namespace {
constexpr const char* kFirstScene = "Scenes_Start";
constexpr const char* kFirstSceneSetting = "first_scene";
}  // namespace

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
    // Engine libraries and packages whose types register from their own static initialisers: a static link drops
    // those unless client code names a class of theirs, and scenes or templates naming them would not load.
    engine::RegisterPhysicsTypes();
    engine::RegisterPhysics2DTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterVcamTypes();
    engine::RegisterJoystickTypes();
    // Templates and content name the project's layers.
    ProjectLayers::Apply();
    // Object templates in bundles and built-in resources load as live prototypes.
    engine::Prototype::InstallAssetReader();
    // The queue and activation panels' templates may be opened by anyone.
    StartUp::UI_LoginQueue_Panel_Update::RegisterComponents();
    // Development scenes carry the developer start-up host.
    StartUp::StartUpControllerEditorOnly::RegisterComponent();
    // The client's render features, from the built-in renderer asset.
    ClientRenderer::Install();
    // Packaged texts and the server archive follow the built-in configuration's file key.
    Client::InstallContentHooks();
    // The first scene carries the start-up host, which runs the whole start.
    StartUp::StartUpController::RegisterComponent();
    // The run setting "first_scene" names another one (a development scene).
    const std::string firstScene = engine::RunSettings::Get(kFirstSceneSetting).value_or(kFirstScene);
    if (engine::SceneLoader::IsSceneInBuild(firstScene)) {
        if (!engine::SceneLoader::LoadScene(firstScene))
            engine::Log::Error(std::string("[ClientMain]the first scene cannot be loaded: ") + firstScene);
        return;
    }
    // A packaged folder without a first scene (tools, test fixtures) runs its
    // scripts from the packaged content at once: the resource system over the
    // packaged content, then the root object, its game manager and the
    // manager's second stage, which starts the Lua host one frame later.
    engine::Log::Warning(std::string("[ClientMain]no first scene ") + firstScene +
                         " in the packaged folder: the packaged scripts run without the start-up");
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
