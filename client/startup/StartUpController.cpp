#include "client/startup/StartUpController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/AssetEncryption.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/SubStepAccountLogin.h"
#include "client/net/login/Step7/SubStepActivation.h"
#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"
#include "client/net/login/Step7/SubStepGameLogin.h"
#include "client/net/login/Step7/SubStepGameRelogin.h"
#include "client/net/login/Step7/SubStepGameReverify.h"
#include "client/net/login/Step7/SubStepInputActivationCode.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginQueue.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
#include "client/net/login/Step7/SubStepRolesSync.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
#include "client/net/netproto/Net.h"
#include "client/net/player/Player.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Client/ResClientConfig.h"
#include "client/startup/Client/ZinAssetBundleConfig.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/Step1/LogoConfig.h"
#include "client/startup/Step1/StepShowLogo.h"
#include "client/startup/Step1/SubStepShowLogo.h"
#include "client/startup/Step2/StartLanguageSystem1.h"
#include "client/startup/Step2/SubStepLanSystem1.h"
#include "client/startup/Step3/SubStepCheckBundleUpdate.h"
#include "client/startup/Step3/SubStepCheckVersion.h"
#include "client/startup/Step3/SubStepConnectWebServer.h"
#include "client/startup/Step3/SubStepDownloadGroupConfig.h"
#include "client/startup/Step3/SubStepDownloadNoticeConfig.h"
#include "client/startup/Step3/SubStepDownloadOrReadPackageConfig.h"
#include "client/startup/Step3/SubStepDownloadOtherConfig.h"
#include "client/startup/Step3/SubStepDownloadServerList.h"
#include "client/startup/Step3/SubStepDownloadWebConfig.h"
#include "client/startup/Step3/SubStepLoadWebServerURL.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Step4/StartResourceSystem.h"
#include "client/startup/Step4/SubStepResourceSystem.h"
#include "client/startup/Step5/AssetsPreload.h"
#include "client/startup/Step5/SubStepAssetsPreload.h"
#include "client/startup/Step5/SubStepAssetsUpdate.h"
#include "client/startup/Step6/SubStepLanSystem2.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/Utility/AppBuildInfo.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "client/startup/language/TextFinder.h"
#include "client/scene/AssetsHolder.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "client/ui/RuntimeAtlas/Rtx_AssetLoader.h"
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"
#include "engine/content/GC.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneOperation.h"
#include "engine/ui/Canvas.h"
#include "engine/web/WebRequest.h"
#include "packet/login.pb.h"
#include "packet/player.pb.h"

#include <nlohmann/json.hpp>

namespace KrelGame::StartUp {

namespace {

using AssetBundleModule::AssetBundleManager;
using AssetBundleModule::ZinAssetBundleLocator;
namespace L7 = KrelGame::StartUp::Login;

StartUpUIManager& UI() { return StartUpUIManager::Instance(); }

AssetBundleModule::AssetLoader* Loader() { return AssetBundleModule::AssetBundleLoad::Loader().get(); }

constexpr const char* kTotalBinaryUrlError = "启动文件未加载，当前可能是测试环境。";

// The parsed record of a scene text asset; null (with an error line naming
// the field) when the reference is missing, unresolved or unreadable.
template <class T>
std::shared_ptr<T> ReadRecord(const engine::AssetHandle<engine::TextAsset>& asset, const char* field) {
    if (!asset) {
        engine::Log::Error(engine::Format("[StartUpStepController]the first scene leaves {0} empty", field));
        return nullptr;
    }
    try {
        return std::make_shared<T>(Utilities::JsonManager::Deserialize<T>(std::string_view(asset->text())));
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("[StartUpStepController]{0} cannot be read: {1}", field, e.what()));
        return nullptr;
    }
}

// The bundle settings of the first scene.
std::shared_ptr<ZinAssetBundleConfig> ReadBundleConfig(const engine::AssetHandle<engine::TextAsset>& asset) {
    if (!asset) {
        engine::Log::Error("[StartUpStepController]the first scene leaves assetBundleConfig empty");
        return nullptr;
    }
    try {
        return StartUpController::ParseBundleConfig(asset->text());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[StartUpStepController]assetBundleConfig cannot be read: ") + e.what());
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<ZinAssetBundleConfig> StartUpController::ParseBundleConfig(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    auto c = std::make_shared<ZinAssetBundleConfig>();
    c->XORKey = j.value("XORKey", c->XORKey);
    c->DESKey = j.value("DESKey", c->DESKey);
    c->ReviewArtContent = j.value("ReviewArtContent", c->ReviewArtContent);
    c->ReviewUI = j.value("ReviewUI", c->ReviewUI);
    c->IncludeAssetBundle = j.value("IncludeAssetBundle", c->IncludeAssetBundle);
    c->AssetDictPath = j.value("AssetDictPath", c->AssetDictPath);
    c->selectDownloadMode = static_cast<AssetBundleModule::DownloadABMode>(
        j.value("selectDownloadMode", static_cast<int32_t>(c->selectDownloadMode)));
    c->ResidentResWhiteList = j.value("ResidentResWhiteList", c->ResidentResWhiteList);
    c->CacheAllAssetsResidentABList = j.value("CacheAllAssetsResidentABList", c->CacheAllAssetsResidentABList);
    c->Configs = j.value("Configs", c->Configs);
    c->Shaders = j.value("Shaders", c->Shaders);
    c->Others = j.value("Others", c->Others);
    if (auto it = j.find("OtherRules"); it != j.end() && it->is_array()) {
        for (const auto& r : *it) {
            AssetBundleModule::PreloadBundleRule rule;
            rule.bundleName = r.value("bundleName", rule.bundleName);
            rule.unloadAllBundleAssets = r.value("unloadAllBundleAssets", rule.unloadAllBundleAssets);
            rule.unloadNextTime = r.value("unloadNextTime", rule.unloadNextTime);
            c->OtherRules.push_back(rule);
        }
    }
    return c;
}

// ---- lifecycle ----

void StartUpController::RegisterComponent() {
    if (engine::ComponentRegistry::Instance().Find("StartUpController")) return;
    engine::RegisterComponentFields<StartUpController>("StartUpController", [](auto& field, auto& c) {
        field("languageConfigGroup", c.languageConfigGroupAsset);
        field("languageStringGroup", c.languageStringGroupAsset);
        field("assetBundleConfig", c.assetBundleConfigAsset);
    });
}

void StartUpController::ReadSceneFields() {
    // Values set in code (tests, the scripts) win over the scene's references.
    if (!languageConfigGroup)
        languageConfigGroup = ReadRecord<Language::LanguageConfigGroup>(languageConfigGroupAsset, "languageConfigGroup");
    if (!languageStringGroup)
        languageStringGroup = ReadRecord<Language::LanguageStringGroup>(languageStringGroupAsset, "languageStringGroup");
    if (!assetBundleConfig)
        assetBundleConfig = ReadBundleConfig(assetBundleConfigAsset);
}

void StartUpController::Awake() {
    _instance = this;
    Language::TextFinder::Inst();
    engine::DontDestroyOnLoad(gameObject());
    DeviceRating::UpdateMemory();
}

void StartUpController::Start() {
    ReadSceneFields();
    CheckABEncryption();
    hostPrep_ = std::make_unique<LuaHostPrep>();
    StartCoroutine(PrepareScriptHost());
    OnStart([this] { StartCoroutine(StartStep1()); });
}

engine::Routine StartUpController::PrepareScriptHost() {
    // Only in frames that wait on a download: the start's own work is not held up.
    while (hostPrep_ && !hostPrep_->Done()) {
        if (engine::WebRequest::InFlight() > 0) hostPrep_->Step();
        co_await engine::NextFrame{};
    }
}

void StartUpController::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
    ::LuaManager::onEntryFailed = nullptr;
}

void StartUpController::ResetForTests() {
    if (_instance) engine::DestroyImmediate(_instance->gameObject());
    _instance = nullptr;
    debugFileName = "debug.json";
}

void StartUpController::SetPanelState(UIResUpdateStateEnum state) { UI().ChangeResUpdateUIState(state); }

double StartUpController::SecondsSinceStart() const { return engine::Time::realtimeSinceStartupAsDouble(); }

void StartUpController::OutLog(const std::string& text) { engine::Log::Info("[StartUpStepController]" + text); }

// ---- the unload block and the logout break ----

void StartUpController::BlockUnload(int32_t gen) {
    if (gen > blockGeneration_) {
        blockGeneration_ = gen;
        blockers_ = 0;
    }
    if (gen == blockGeneration_) ++blockers_;
    canUnload = false;
}

void StartUpController::ReleaseUnload(int32_t gen) {
    // A newer road that took the block keeps it; within one road the scene
    // load and the waits overlap, so the last of them gives it back.
    if (gen != blockGeneration_) return;
    if (blockers_ > 0) --blockers_;
    if (blockers_ == 0) canUnload = true;
}

bool StartUpController::StillCurrent(int32_t gen) {
    if (_isLogout) hasCallLogout = true;
    return gen == generation;
}

// ---- entry ----

void StartUpController::OnStart(std::function<void()> callback) {
    _timeWatch.Restart();
    CameraModule::Instance();
    Tovrel::PanelManager::GetInst();
    UI().Init();
    UI().OnLoginUIShow = [this] { OnLoginUIShow(); };
    PackageCustomSystem::PackageCustomCfgMgr::GetInst()->Init();
    StartCoroutine(InitStartUpModule(std::move(callback)));
    SDKManager::Instance()->Init();
}

engine::Routine StartUpController::InitStartUpModule(std::function<void()> callback) {
    std::optional<AppBuildInfo> build = co_await Loader()->LoadConfig<AppBuildInfo>("build_config.json", false, true);
    StartUpModule::Init([](MessageType t, int32_t c, std::function<void()> ok) { UI().ShowMessageBoxOK(t, c, std::move(ok)); },
                        [](MessageType t, int32_t c, std::function<void()> ok, std::function<void()> cancel) {
                            UI().ShowMessageBoxOKCancel(t, c, std::move(ok), std::move(cancel));
                        },
                        [this] { OnLogout(); },
                        [this](std::function<void()> cb) { GotoStep2(std::move(cb)); }, std::move(build));
    if (callback) callback();
}

bool StartUpController::CheckABEncryption() const {
    if (!assetBundleConfig) {
        engine::Log::Error("CheckABEncryption assetBundleConfig is null");
        return false;
    }
    return !assetBundleConfig->DESKey.empty();
}

void StartUpController::SetABVariants(ZinAssetBundleLocator& loc, const std::string& config,
                                      const std::string& language, const std::string& vo) {
    const auto& cfg = loc.config;
    Client::ReviewUI = cfg ? cfg->ReviewUI : std::string();
    loc.configType = config;
    loc.language = language;
    auto add = [&loc](const std::string& v) {
        if (!v.empty()) loc.variants.push_back(v);
    };
    if (cfg) {
        add(cfg->ReviewUI);
        add(cfg->ReviewArtContent);
    }
    if (auto res = Client::ResourceClientInfo()) add(res->ReviewArtContent);
    add(Client::GetArtVariantName());
    loc.variants.push_back(vo);
}

bool StartUpController::FilterLuaBundle(const std::string& bundleName) {
    if (bundleName.rfind("lua", 0) != 0 || bundleName.rfind("lua_config", 0) == 0) return false;
    const bool is64 = bundleName.find("_64") != std::string::npos;
    const auto& loader = AssetBundleManager::loader;
    const bool lua64 = loader ? loader->isLua64 : sizeof(void*) == 8;
    return is64 == lua64;
}

bool StartUpController::CheckNeedShowCloseServerNotice() {
    if (Tovrel::Util::IsDebugMode() || NoticeConfig::GetNotices().empty()) return false;
    const auto notices = NoticeConfig::GetNoticeByType(NoticeInfoType::CloseServerNotice);
    return !notices.empty() && notices.front().show;
}

// ---- step 1 ----

engine::Routine StartUpController::StartStep1() {
    auto logos = co_await Loader()->LoadConfig<std::vector<LogoConfig>>("logo_config.json", false, true);
    if (!logos || logos->empty()) {
        // No logo page: go on as the end of step 1 would.
        Step1End();
        co_return;
    }
    auto step = std::make_shared<StepShowLogo>();
    step->stepEndCallBack = [this] { Step1End(); };
    auto sub = std::make_shared<SubStepShowLogo>();
    sub->logoConfigs = *logos;
    sub->OnBeforeShowLogo = [this] { BeforeLogoAction(); };
    sub->showOneLogoCallBack = [this](int32_t id) { ShowOneLogo(id); };
    sub->alignBGCallBack = [this](engine::RectTransform* t, engine::GameObject* root) { LogoUIAlignBGCallBack(t, root); };
    sub->customWaitCallBack = [this] { return CustomWait(); };
    sub->overWaitCallBack = [this] { return PreloadlogoinResReady(); };
    step->BindSubSteps({sub});
    StartUpModule::Step1_ShowLogo(step);
}

void StartUpController::Step1End() {
    engine::Log::Info("step1 end");
    Tovrel::GameManager::m_bOnClearCache = false;
    StartCoroutine(LoadLoginScene(generation));
    StartCoroutine(StartStep2());
}

engine::Routine StartUpController::LoadLoginScene(int32_t gen) {
    BlockUnload(gen);
    auto op = engine::SceneLoader::LoadSceneAsync("Scenes_Login", engine::LoadSceneMode::Single);
    // The operation stays alive in this frame; the condition holds a plain pointer.
    engine::SceneOperation* loading = op.get();
    if (loading) {
        engine::WaitUntil loaded{[loading] { return loading->isDone(); }};
        co_await loaded;
    }
    co_await engine::NextFrame{};
    ReleaseUnload(gen);
}

// ---- step 2 ----

engine::Routine StartUpController::StartStep2() {
    auto allowed = co_await Loader()->LoadConfig<Language::AllowedLanguage>("allowed_language.json", false, true);
    auto step = std::make_shared<StartLanguageSystem1>();
    step->stepEndCallBack = [this] { Step2End(); };
    auto sub = std::make_shared<SubStepLanSystem1>();
    if (languageConfigGroup) sub->languageConfigGroup = *languageConfigGroup;
    sub->allowedLanguage = allowed;
    step->BindSubSteps({sub});
    StartUpModule::Step2_StartLanguageSystem1(step);
}

void StartUpController::Step2End() {
    engine::Log::Info(engine::Format("step2 end:{0}", SecondsSinceStart()));
    ShowResUpdateUI();
    StartCoroutine(StartStep3());
}

// ---- step 3 ----

engine::Routine StartUpController::StartStep3() {
    std::optional<std::string> install =
        co_await Loader()->LoadString(AssetBundleModule::AssetBundleDefine::StreamingVersionPath(), false, true);
    std::optional<std::string> pkg =
        co_await Loader()->LoadString(AssetBundleModule::AssetBundleDefine::StreamingPkgCustomConfigPath(), false, true);
    Client::InitPkgCustomCfg(pkg ? std::string_view(*pkg) : std::string_view());
    const std::string installVersion = install ? *install : std::string();
    const std::string patchVersion = Utilities::PlatformHelper::IsWebPlatform()
                                         ? installVersion
                                         : AssetBundleModule::Utility::GetClientVersion();
    auto step = std::make_shared<VersionLocationAndUpdate>();
    step->startChannel = std::to_string(Client::Channel());
    step->stepEndCallBack = [this] { Step3End(); };
    step->installVersion = installVersion;
    step->patchVersion = patchVersion;
    auto check = std::make_shared<SubStepCheckVersion>();
    check->isABEncryption = CheckABEncryption();
    auto other = std::make_shared<SubStepDownloadOtherConfig>();
    other->configFileNames = otherConfigFileNames;
    auto bundle = std::make_shared<SubStepCheckBundleUpdate>();
    bundle->fixedVersionNum = 4;
    bundle->bundleUpdateCallBack = [this](const std::string& url) { OnBundleNeedUpdate(url); };
    bundle->checkClientVersionCallBack = [this] { return CheckIsServerMaintenanceDuring(); };
    step->BindSubSteps({check, std::make_shared<SubStepLoadWebServerURL>(),
                        std::make_shared<SubStepConnectWebServer>(),
                        std::make_shared<SubStepDownloadOrReadPackageConfig>(),
                        std::make_shared<SubStepDownloadGroupConfig>(), std::make_shared<SubStepDownloadNoticeConfig>(),
                        std::make_shared<SubStepDownloadServerList>(), std::make_shared<SubStepDownloadWebConfig>(),
                        other, bundle});
    StartUpModule::Step3_VersionLocation(step);
}

void StartUpController::Step3End() {
    using V = VersionLocationAndUpdate;
    engine::Log::Info(engine::Format("step3 end:{0}", SecondsSinceStart()));
    locatedGroup = V::GetLocatedGroup();
    // The debug file is written only under a safe group and file name.
    const auto content = V::GetOhterConfigData(debugFileName);
    const std::string bytes = content ? std::string(content->begin(), content->end()) : std::string();
    if (StartUpUtility::IsSafeDownloadName(locatedGroup, false) && StartUpUtility::IsSafeDownloadName(debugFileName, true)) {
        Tovrel::Util::CreateFile(DebugFilePath(), bytes);
    } else {
        engine::Log::Error(engine::Format("[StartUpStepController]debug file not written: unsafe name {0}/{1}",
                                          locatedGroup, debugFileName));
    }
    DebugConfig::Init(bytes);
    Client::LocatedGroupName = locatedGroup;
    engine::Log::Info(engine::Format("step3 end:LocatedGroupName={0}", locatedGroup));
    Client::FileServerUrls = V::webServerUrls;
    for (const auto& url : V::webServerUrls) engine::Log::Info(engine::Format("step3 end:FileServerUrls={0}", url));
    UI().SetButtonRestCacheIsShow(true);
    need_download_update = false;

    locator = std::make_shared<ZinAssetBundleLocator>();
    locator->config = assetBundleConfig;
    const auto patch = V::GetPatchUrls().value_or(std::vector<std::string>{});
    locator->downloadPath = patch;
    locator->clientVersionPath = patch;
    locator->isServerMaintenanceDuring = CheckIsServerMaintenanceDuring();
    auto& language = Language::LanguageModule::Instance();
    SetABVariants(*locator, V::GetConfigType(), language.Variant(), language.VoVariant());
    SetPanelState(UIResUpdateStateEnum::ConnectServerSucces);
    SetProcessBarValue(1);
    StartCoroutine(StartStep4(generation));
}

engine::Routine StartUpController::StartStep4(int32_t gen) {
    co_await engine::WaitForSeconds{0.5f};
    if (gen != generation) co_return;
    auto step = std::make_shared<StartResourceSystem>();
    step->stepEndCallBack = [this] { Step4End(); };
    auto sub = std::make_shared<SubStepResourceSystem>();
    sub->assetsNeedUpdateCallback = [this](int64_t size, std::function<void()> ok) {
        OnAssetsNeedUpdate(size, std::move(ok));
    };
    sub->assetBundleLocator = locator;
    step->BindSubSteps({sub});
    SetProcessBarValue(0);
    m_ToPectValue = 0;
    UpdateProcessBar2PectValue(1, 1);
    SetPanelState(UIResUpdateStateEnum::LoadResource);
    StartUpModule::Step4_1_StartResourceSystem(step);
    if (!Tovrel::LuaHelper::IsReviewMode()) UI().SetResUpdateReviewMode(false);
}

// ---- steps 4 to 6 ----

void StartUpController::Step4End() {
    engine::Log::Info(engine::Format("step4 end:{0}", SecondsSinceStart()));
    AssetsPreload preload;
    auto bundles = std::make_shared<AssetBundleModule::AssetBundleLoader::BundlePreload>();
    if (assetBundleConfig) {
        bundles->Configs = assetBundleConfig->Configs;
        bundles->Shaders = assetBundleConfig->Shaders;
        bundles->Others = assetBundleConfig->Others;
        bundles->OtherRules = assetBundleConfig->OtherRules;
    }
    bundles->MatchLuaPreload = [](const std::string& name) { return FilterLuaBundle(name); };
    preload.bundlePreload = bundles;
    preload.preloadCallback = [this] { preloadAssetsOK = true; };
    auto step = std::make_shared<StartUpStep>("AssetUpdate");
    step->stepEndCallBack = [this] { Step5End(); };
    auto update = std::make_shared<SubStepAssetsUpdate>();
    update->assetsUpdate = [this](int32_t g, float p, float s, int64_t n, int64_t t) { OnAssetsUpdate(g, p, s, n, t); };
    update->assetsUpdateEnd = [this](int32_t g) { OnAssetsUpdateEnd(g); };
    update->IsServerMaintenanceDuring = CheckIsServerMaintenanceDuring();
    auto assets = std::make_shared<SubStepAssetsPreload>();
    assets->assetsPreload = std::move(preload);
    step->BindSubSteps({update, assets});
    engine::Log::Info("Step5_AssetsUpdate");
    UpdateProcessBar2PectValue(90, 1);
    StartUpModule::Step5_AssetsUpdate(step);
}

void StartUpController::Step5End() {
    engine::Log::Info(engine::Format("step5 end:{0}", SecondsSinceStart()));
    SetProcessBarValue(1);
    SetPanelState(UIResUpdateStateEnum::LoadResourceSucces);
    StartCoroutine(Step5Preloads(generation));
}

engine::Routine StartUpController::Step5Preloads(int32_t gen) {
    SetProcessBarValue(0);
    m_ToPectValue = 0;
    preloadNetConOK = false;
    if (auto* waiting = UI_Waiting_Panel_Manager::GetInstance()) {
        waiting->Preload([this] {
            preloadNetConOK = true;
            CheckPreloadCustomOK();
        });
    } else {
        preloadNetConOK = true;
    }
    AssetsHolder::RegisterComponent();
    CustomPreloadPrefab("CommonAssetsHolder", [this](engine::Object* prefab) {
        if (!prefab) {
            engine::Log::Error("[UICtrlManager.Init]Failed to Init Project CommonAssetsHolder");
            return;
        }
        TryRemove(m_commonAssetsHolderObj, "TryRemoveCommonAssetsHolder Exception:{0}");
        engine::GameObject* obj = InstantiateUnderSelf(prefab);
        m_commonAssetsHolderObj = obj;
        if (auto* holder = obj ? obj->GetComponent<AssetsHolder>() : nullptr) {
            if (auto* text = holder->GetAsset<engine::TextAsset>(0)) {
                try {
                    languageStringGroup = std::make_shared<Language::LanguageStringGroup>(
                        Utilities::JsonManager::Deserialize<Language::LanguageStringGroup>(std::string_view(text->text())));
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("[StartUpStepController]CommonAssetsHolder string group: ") + e.what());
                }
            }
        }
    });
    engine::WaitUntil wait1{[this, gen] { return !StillCurrent(gen) || preloadCustomOK; }};
    co_await wait1;
    if (gen != generation) co_return;
    UpdateProcessBar2PectValue(1, 1);
    SetPanelState(UIResUpdateStateEnum::Decompression);
    auto step = std::make_shared<StartUpStep>("StartLanguageSystem2");
    step->stepEndCallBack = [this] { Step6End(); };
    auto sub = std::make_shared<SubStepLanSystem2>();
    if (languageStringGroup) sub->languageStringGroup = *languageStringGroup;
    step->BindSubSteps({sub});
    StartUpModule::Step6_StartLanguageSystem2(step);
}

void StartUpController::Step6End() {
    SetProcessBarValue(0);
    m_ToPectValue = 0;
    UpdateProcessBar2PectValue(90, 1);
    engine::Log::Info(engine::Format("step6 end:{0}", SecondsSinceStart()));
    preloadCustomOK = false;
    m_customPrelodDic.clear();
    CustomPreloadPrefab("PreloadRtxAssets", [this](engine::Object* prefab) {
        if (!prefab) {
            engine::Log::Error("[StartUpStepController]Failed to Init Project rich-text assets (PreloadRtxAssets)");
            return;
        }
        TryRemove(m_rtxAssetsObj, "TryRemoveRtxAssets Exception:{0}");
        engine::GameObject* obj = InstantiateUnderSelf(prefab);
        m_rtxAssetsObj = obj;
        Rtx_AssetLoader::m_rtxAssetsCollector =
            obj ? obj->GetComponent<KrelGame::Runtime::Common::RtxAssetsCollecter>() : nullptr;
    });
    CustomPreloadPrefab("ShaderCollection", {});
    StartCoroutine(WaitPreloadOK(generation));
    engine::Log::Info(engine::Format("Step6End preloadAssetsOK[{0}], preloadCustomOK[{1}]", preloadAssetsOK,
                                     preloadCustomOK));
}

void StartUpController::TryRemove(engine::Ref<engine::GameObject>& obj, const char* what) {
    try {
        if (obj) engine::Destroy(obj.Get());
    } catch (const std::exception& e) {
        engine::Log::Warning(engine::Format(what, e.what()));
    }
    obj = nullptr;
}

engine::GameObject* StartUpController::InstantiateUnderSelf(engine::Object* prefab) {
    auto* go = dynamic_cast<engine::GameObject*>(prefab);
    if (!go) return nullptr;
    return engine::Instantiate(go, transform());
}

// ---- the three waits ----

engine::Routine StartUpController::WaitPreloadOK(int32_t gen) {
    hasCallLogout = false;
    BlockUnload(gen);
    engine::WaitUntil wait2{[this, gen] { return !StillCurrent(gen) || (preloadAssetsOK && preloadCustomOK); }};
    co_await wait2;
    hasCallLogout = false;
    ReleaseUnload(gen);
    if (gen != generation) co_return;
    Main::CreateGameManagerObj();
    ::LuaManager::onEntryFailed = [this, gen](const std::string&) { OnScriptEntryFailed(gen); };
    if (auto* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game)) gm->Init();
    StartCoroutine(WaitToGameManagerInitialized(gen));
    engine::Log::Info(engine::Format("WaitPreloadOK end:{0}", SecondsSinceStart()));
}

void StartUpController::OnScriptEntryFailed(int32_t gen) {
    ::LuaManager::onEntryFailed = nullptr;
    if (gen != generation) return;
    engine::Log::Error("[StartUpStepController]入口脚本加载失败，检查已读取的资源包");
    auto files = AssetBundleModule::AssetBundleManager::fileManager;
    auto loader = AssetBundleModule::AssetBundleManager::loader;
    if (files && loader) {
        // Those that failed to open count too: a copy spoilt before its first read is never among the loaded.
        std::vector<std::string> read = loader->LoadedBundleNames();
        for (auto& name : loader->FailedBundleNames()) read.push_back(std::move(name));
        files->DropChangedDownloads(read);
    }
    if (auto box = StartUpModule::messageOkCallBack)
        box(MessageType::Unknown, StartUpErrorCode::RESOURCE_COMMON_ERROR, [] { StartUpModule::GotoStep2({}); });
}

engine::Routine StartUpController::WaitToGameManagerInitialized(int32_t gen) {
    hasCallLogout = false;
    BlockUnload(gen);
    engine::WaitUntil handshake{[this, gen] {
        return !StillCurrent(gen) || (preloadCustomOK && preloadAssetsOK && Tovrel::GameManager::initialize &&
                                      PackageCustomSystem::PackageCustomCfgMgr::GetInst()->cfgLoadComplete);
    }};
    co_await handshake;
    hasCallLogout = false;
    if (gen != generation) {
        ReleaseUnload(gen);
        co_return;
    }
    preloadCustomOK = false;
    m_customPrelodDic.clear();
    Tovrel::Util::CallMethod("Game", "PreloadCustom", {});
    CheckPreloadCustomOK();
    engine::WaitUntil wait3{[this, gen] { return !StillCurrent(gen) || preloadCustomOK; }};
    co_await wait3;
    hasCallLogout = false;
    ReleaseUnload(gen);
    if (gen != generation) co_return;
    UI().ShowLoginUI(true);
    StartCoroutine(WaitToLoginUIInitialized(gen));
    SetProcessBarValue(1);
    engine::Log::Info(engine::Format("WaitToGameManagerInitialized end:{0}", SecondsSinceStart()));
}

engine::Routine StartUpController::WaitToLoginUIInitialized(int32_t gen) {
    BlockUnload(gen);
    if (CheckNeedShowCloseServerNotice()) {
        // A shown notice builds no login step: the way on is the scripts' JumpToStep2.
        UI().ShowCloseServerNotice([] { StartUpModule::GotoStep2({}); });
        ReleaseUnload(gen);
        co_return;
    }
    hasCallLogout = false;
    engine::WaitUntil wait4{[this, gen] { return !StillCurrent(gen) || UI().loginUIInitialized; }};
    co_await wait4;
    hasCallLogout = false;
    if (gen != generation) {
        ReleaseUnload(gen);
        co_return;
    }
    engine::Log::Info(engine::Format("启动流程到登录显示，耗时:{0}", _timeWatch.ElapsedSeconds()));
    UI().CloseResUpdateUI();
    UI().RefreshLoginServerList();

    using V = VersionLocationAndUpdate;
    auto login = std::make_shared<L7::Login>();
    login->sdkChannel = Client::SDKChannel();
    login->sdkId = Client::SDKID();
    login->ShowWaitingUI = [](bool b) { UI().ShowWaitingUI(b); };
    login->ShowGameLoginUI = [](bool b) { UI().ShowGameLoginUI(b); };
    login->ShowUserNamePasswordUI = [](bool b) { UI().ShowUserNamePasswordUI(b); };
    login->ShowActivationCodeUI = [](bool b) { UI().ShowActivationCodeUI(b); };
    login->OnEnterGameCallBack = [this](bool hasRole) { OnEnterGame(hasRole); };
    login->OnServerVersionSync = [this](const std::string& v) { OnServerVersionSync(v); };
    login->ModifyTokenHandler = [](Packet::Token& token) { ModifyToken(token); };
    login->OnLoginSubStepEnd = [this](StartUpSubStep* s, L7::CoroutineProcessErrorCode c) { OnLoginStepEnd(s, c); };
    login->OnServerLoginReady = [this] { OnServerLoginReady(); };
    login->getServerState = [](int32_t zone) { return V::GetServerState(zone); };
    login->checkInternalLoginMode = [] { return V::IsInternalLoginMode(); };

    auto account = std::make_shared<L7::SubStepAccountLogin>();
    account->getLoginUrls = [](int32_t zone) { return V::GetLoginUrls(zone); };
    auto roles = std::make_shared<L7::SubStepRolesSync>();
    roles->getLoginUrls = [](int32_t zone) { return V::GetLoginUrls(zone); };
    roles->OnRolesSyncCallBack = [this](bool ok, int32_t err) { OnRolesSync(ok, err); };
    auto game = std::make_shared<L7::SubStepGameLogin>();
    game->getGameServerUrls = [](int32_t zone) { return V::GetGameServerUrls(zone); };
    auto queue = std::make_shared<L7::SubStepLoginQueue>();
    queue->ShowLoginQueueUI = [](bool show, int32_t n) { UI().ShowLoginQueueUI(show, n); };
    auto reverify = std::make_shared<L7::SubStepGameReverify>();
    reverify->GoBackAction = [this](L7::GoBackCode code) { OnReloginGoBack(code); };
    auto relogin = std::make_shared<L7::SubStepGameRelogin>();
    relogin->getGameServerUrls = [](int32_t zone) { return V::GetGameServerUrls(zone); };
    login->BindSubSteps({std::make_shared<L7::SubStepInputUserNamePassword>(), account, roles,
                         std::make_shared<L7::SubStepSelectZone>(), game,
                         std::make_shared<L7::SubStepInputActivationCode>(), std::make_shared<L7::SubStepActivation>(),
                         std::make_shared<L7::SubStepLoginWait>(), queue, std::make_shared<L7::SubStepAutoCheckRelogin>(),
                         reverify, relogin, std::make_shared<L7::SubStepLoginReady>()});
    StartUpModule::Step7_Login(login);
    auto& roleController = L7::RoleController::Instance();
    roleController.SetFillCreateRoleReqCallBack([](Packet::CreateRoleReq& req) { FillCreateRole(req); });
    roleController.SetOnCreateRoleResponseCallBack([this](const Packet::CreateRoleRep& rep) { OnCreateRoleResponse(rep); });
    engine::Log::Info(engine::Format("WaitToLoginUIInitialized end:{0}", SecondsSinceStart()));
    ReleaseUnload(gen);
}

// ---- hooks of the login step ----

void StartUpController::OnEnterGame(bool hasRole) {
    engine::Log::Info(engine::Format("[Login]OnEnterGame,hasRole:{0}", hasRole));
    Tovrel::Util::CallMethod("EnterGame", "Enter", {engine::lua::LuaValue(hasRole)});
    Network::Player::Self()->OnLogin(hasRole);
    if (hasRole) SDKManager::Instance()->OnRoleLogin();
    engine::GC::Collect();
    engine::Resources::UnloadUnusedAssetsImmediate();
}

void StartUpController::ContinueRelogin() {
    L7::Login* login = L7::Login::Inst();
    if (!login) {
        engine::Log::Error("[StartUpStepController]ContinueRelogin without a login step");
        return;
    }
    login->OnEnterGameCallBack = [this](bool hasRole) { OnEnterGameRelogin(hasRole); };
    login->ContinueSubStep();
}

void StartUpController::OnEnterGameRelogin(bool hasRole) {
    Tovrel::Util::CallMethod("EnterGame", "OnReloginEnd", {});
    Network::Player::Self()->OnLogin(hasRole);
    if (L7::Login* login = L7::Login::Inst()) login->OnEnterGameCallBack = [this](bool r) { OnEnterGame(r); };
}

void StartUpController::OnReloginGoBack(L7::GoBackCode gobackCode) {
    Tovrel::Util::CallMethod("EnterGame", "OnReloginGoBack", {engine::lua::LuaValue(static_cast<int32_t>(gobackCode))});
}

void StartUpController::OnServerVersionSync(const std::string& version) {
    Tovrel::Util::CallMethod("EnterGame", "OnServerVersionSync", {engine::lua::LuaValue(version)});
}

void StartUpController::OnServerLoginReady() {
    Tovrel::Util::CallMethod("Game", "CS2Lua", {engine::lua::LuaValue(std::string("OnServerLoginReady"))});
}

engine::Routine StartUpController::CloseRolesSync() { co_await L7::Login::CloseRolesSyncConnection(); }

void StartUpController::OnRolesSync(bool isSuccess, int32_t errCode) {
    UI().OnRolesSync(isSuccess, errCode);
    // Only the role sync's own transport, never a game connection that replaced it.
    StartCoroutine(CloseRolesSync());
}

void StartUpController::OnLoginStepEnd(StartUpSubStep* loginStep, L7::CoroutineProcessErrorCode) {
    if (dynamic_cast<L7::SubStepAccountLogin*>(loginStep)) sdkAccountVerifying = false;
}

void StartUpController::ModifyToken(Packet::Token& token) {
    token.set_os(engine::RuntimePlatformName(engine::Application::platform()));
    token.set_os_version(engine::SystemInfo::operatingSystem());
    token.set_app_version(Client::InstallVersion());
    token.set_hardware(DeviceTool::DeviceModel());
    token.set_bundle_id(engine::Application::identifier());
}

void StartUpController::OnCreateRoleResponse(const Packet::CreateRoleRep& rep) {
    OnRoleCreate(rep.roleid(), rep.nickname(), rep.create_time());
}

// ---- logout, back to step 2 ----

void StartUpController::OnLogout() {
    if (_isLogout) return;
    _isLogout = true;
    ++generation;
    GoBackStep2([] { engine::Log::Info("OnLogout finish"); },
                [] {
                    Network::Player::Self()->OnLogout();
                    Network::Player::Self()->Release();
                });
}

void StartUpController::GotoStep2(std::function<void()> endCallback) {
    if (_isLogout) {
        if (endCallback) endCallback();
        return;
    }
    _isLogout = true;
    ++generation;
    engine::Log::Info("GotoStep2");
    GoBackStep2(std::move(endCallback), {});
}

void StartUpController::JumpToStep2() { StartUpModule::GotoStep2({}); }

void StartUpController::GoBackStep2(std::function<void()> endCallback, std::function<void()> processCallback) {
    UI().CloseStartUpUI();
    if (auto* waiting = UI_Waiting_Panel_Manager::GetInstance()) waiting->ClosedUI();
    if (auto* res = Resource::ResourceModule::GetInst()) {
        res->ResourceLoadOk(false);
        res->ResourceLoading(false);
    }
    if (Tovrel::LuaHelper::GetGameManager()) {
        StartCoroutine(HostReset(std::move(endCallback), std::move(processCallback)));
        return;
    }
    _isLogout = false;
    if (endCallback) endCallback();
    Restart();
}

engine::Routine StartUpController::HostReset(std::function<void()> endCallback,
                                             std::function<void()> processCallback) {
    if (Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager()) {
        // Named: a temporary callable that owns a copy is destroyed twice when awaited.
        std::function<void()> onProcess = [this, processCallback] {
            if (processCallback) processCallback();
            ShowResUpdateUI();
        };
        engine::Routine reset = gm->Reset(std::move(onProcess));
        co_await reset;
    }
    _isLogout = false;
    if (endCallback) endCallback();
    Restart();
}

void StartUpController::Restart() {
    UI_MessageBox_Manager::ClearAll();
    TryRemove(m_rtxAssetsObj, "TryRemoveRtxAssets Exception:{0}");
    TryRemove(m_commonAssetsHolderObj, "TryRemoveCommonAssetsHolder Exception:{0}");
    UI().loginUIInitialized = false;
    preloadAssetsOK = false;
    preloadCustomOK = false;
    engine::Ref<StartUpController> self(this);
    StartCoroutine(Network::Net::Instance().CloseAsync([self] {
        if (!self) return;
        self->Step1End();
        self->OnStart({});
    }));
}

// ---- logo hooks ----

void StartUpController::BeforeLogoAction() {
    PackageCustomSystem::PackageCustomCfgMgr::GetInst()->PreloadLoginImage();
    AssetBundleModule::AssetBundleLoad::Loader()->encryption =
        std::make_shared<AssetBundleModule::AssetEncryption>(Client::GetFileDESKey(), Client::GetFileDESIV());
}

void StartUpController::LogoUIAlignBGCallBack(engine::RectTransform*, engine::GameObject* rootObj) {
    engine::CanvasScaler* scaler = rootObj ? rootObj->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) return;
    scaler->SetReferenceResolution(ScalerAdjust::ModeReferResolution);
    scaler->SetMatchWidthOrHeight(ScalerAdjust::IsMatchHeight() ? 1.0f : 0.0f);
}

bool StartUpController::PreloadlogoinResReady() {
    return PackageCustomSystem::PackageCustomCfgMgr::GetInst()->CheckPreloadReady();
}

// ---- steps 3 to 5 host services ----

void StartUpController::OnBundleNeedUpdate(const std::string& url) { UI().ShowBundleNeedUpdateMessageBox(url); }

bool StartUpController::CheckIsServerMaintenanceDuring() {
    if (Tovrel::Util::IsDebugMode()) {
        engine::Log::Info("<color=#FF0000>Debug模式，跳过服务器维护</color>");
        return false;
    }
    const auto notices = NoticeConfig::GetNoticeByType(NoticeInfoType::CloseServerNotice);
    return std::any_of(notices.begin(), notices.end(), [](const ClientNoticeInfo& n) { return n.show; });
}

void PromptAssetsUpdate(int64_t size, int64_t silentLimitMb, std::function<void()> callBack) {
    if (size > silentLimitMb * 1048576) {
        UI().SetResUpdateProcessBarValue(UI().GetResUpdateProcessBarValue());
        UI().ShowAssetsNeedUpdateMessageBox(size, [size, callBack] {
            UI().ChangeResUpdateUIState(UIResUpdateStateEnum::ResUpdating);
            UI().SetResUpdateProcessBarValue(0);
            UI().SetResUpdateInfo(0, 0, size);
            if (callBack) callBack();
        });
        return;
    }
    UI().ChangeResUpdateUIState(UIResUpdateStateEnum::DownloadSliently);
    if (callBack) callBack();
}

void ShowAssetsUpdateProgress(float progress, float downloadSpeed, int64_t nowSize, int64_t totalSize) {
    if (UI().GetResUpdateUIState() == UIResUpdateStateEnum::DownloadSliently) return;
    UI().SetResUpdateProcessBarValue(progress);
    UI().SetResUpdateInfo(downloadSpeed, nowSize, totalSize);
}

void EndAssetsUpdateProgress() {
    UI().SetResUpdateProcessBarValue(0);
    UI().ChangeResUpdateUIState(UIResUpdateStateEnum::LoadResource);
    AssetBundleModule::DownloadErrorEntityManager::Instance().Clear();
}

void StartUpController::OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack) {
    need_download_update = true;
    engine::Log::Info(engine::Format("OnAssetsNeedUpdate,size:{0}", size));
    // Without the group's debug record the default limit applies.
    const DebugConfig* debug = DebugConfig::Instance();
    const int64_t limitMb = debug ? debug->max_mb_download_silently : 10;
    if (size > limitMb * 1048576) m_ToPectValue = 0;
    PromptAssetsUpdate(size, limitMb, std::move(callBack));
}

void StartUpController::OnAssetsUpdate(int32_t, float progress, float downloadSpeed, int64_t nowSize,
                                       int64_t totalSize) {
    ShowAssetsUpdateProgress(progress, downloadSpeed, nowSize, totalSize);
}

void StartUpController::OnAssetsUpdateEnd(int32_t) { EndAssetsUpdateProgress(); }

// ---- progress bar ----

float StartUpController::GetCurrentProcessBarValue() { return UI().GetResUpdateProcessBarValue(); }

void StartUpController::SetProcessBarValue(float value) { UI().SetResUpdateProcessBarValue(value); }

void StartUpController::SetProcessBarValueTween(float from, float to, float duaration, bool isInfiniteMode,
                                                float infiniteModeHalfLife) {
    UI().StartResUpdateProcessBarTween(from, to, duaration, isInfiniteMode, infiniteModeHalfLife);
}

void StartUpController::UpdateProcessBar2PectValue(int32_t addPectValue, float duaration) {
    m_ToPectValue = std::ceil(m_ToPectValue + static_cast<float>(addPectValue));
    const float from = GetCurrentProcessBarValue();
    const float target = std::min(m_ToPectValue, 100.0f);
    engine::Log::Info(engine::Format("curBarValue: {0}, toBarValue: {1}, addPectValue: {2}", from, target,
                                     addPectValue));
    SetProcessBarValueTween(from, target * 0.01f, duaration, true, 10);
}

void StartUpController::ShowResUpdateUI() {
    UI().ShowResUpdateUI([](UIResUpdateCtrl* ctrl) {
        ctrl->SetReviewMode(true);
        ctrl->SetProcessBarValue(0);
    });
    SetPanelState(UIResUpdateStateEnum::ConnectServer);
    m_ToPectValue = 0;
    UpdateProcessBar2PectValue(100, 1);
}

// ---- reset cache ----

void StartUpController::ResetCache() {
    if (Tovrel::GameManager::m_bOnClearCache) return;
    auto& language = Language::LanguageModule::Instance();
    StartUpUIManager::NativeBox box;
    box.title = language.GetBundleString(8);
    box.desc = language.GetBundleString(9);
    box.isShowCancel = true;
    box.cancel = [] { StartUpUIManager::CloseBox(); };
    box.ok = [] {
        UI().PauseResUpdateVideo(false);
        engine::Log::Info("ResetCache----->OK");
        Tovrel::GameManager::m_bOnClearCache = true;
        if (auto updater = AssetBundleManager::updater) updater->Stop();
        StartUpModule::ClearCache([] {
            AssetBundleModule::DownloadStepCacheManager::Reset();
            Tovrel::GameManager::m_bOnClearCache = false;
        });
        StartUpUIManager::CloseBox();
    };
    StartUpUIManager::ShowNativeBox(std::move(box));
}

// ---- platform-SDK login ----

engine::Routine StartUpController::ShowSpinnerThenLogin() {
    auto* waiting = UI_Waiting_Panel_Manager::GetInstance();
    if (waiting) waiting->ShowUI(FloatType::NORMALWAITTING);
    co_await engine::WaitForSeconds{0.2f};
    if ((waiting = UI_Waiting_Panel_Manager::GetInstance())) waiting->HideUI(FloatType::NORMALWAITTING);
    LoginWithSDK();
}

void StartUpController::OnLoginUIShow() { StartCoroutine(ShowSpinnerThenLogin()); }

void StartUpController::LoginWithSDK() {
    OutLog(engine::Format("SDKManager.hasReceiveRelogin:{0}", SDKManager::hasReceiveRelogin));
    OutLog(engine::Format("SDKManager.isShouldRelogin:{0}", SDKManager::isShouldRelogin));
    if (SDKManager::hasReceiveRelogin || SDKManager::isShouldRelogin) {
        SDKAccountVerify();
        return;
    }
    OutLog("[SDK]------SDKLogin------");
    SDKManager::Instance()->Login({}, {});
}

void StartUpController::OnSDKLoginComplete(bool success, const KrelData&) {
    if (success) {
        SDKAccountVerify();
        return;
    }
    auto& service = LanguageService::Instance();
    StartUpUIManager::NativeBox box;
    box.title = service.GetLanguageText("INTERFACE", 3708);
    box.desc = service.GetLanguageHintText(38);
    box.ok = [] {
        OutLog("[SDK]------SDKLogin Retry From MessageBox------");
        SDKManager::Instance()->Login({}, {});
        StartUpUIManager::CloseBox();
    };
    StartUpUIManager::ShowNativeBox(std::move(box));
}

void StartUpController::SDKAccountVerify() {
    if (sdkAccountVerifying) {
        OutLog("[SDK]-------sdkAccountVerifying----------------");
        return;
    }
    L7::Login* login = L7::Login::Inst();
    if (!login) {
        OutLog("[SDK]-------no login step, the SDK account is not verified----------------");
        return;
    }
    StartUpSubStep* current = login->CurrentSubStep();
    if (current && !(dynamic_cast<L7::SubStepInputUserNamePassword*>(current) && current->state == SubStepState::Wait)) {
        OutLog(engine::Format("[SDK]-------Current step : {0} or state : {1} is invalid ----------------",
                              current->ToString(), static_cast<int32_t>(current->state)));
        return;
    }
    L7::Login::SetAccount("undefined");
    L7::Login::SetPassword(SDKManager::loginSDKCBInfo);
    L7::Login::SetSDKId(Client::SDKID());
    L7::Login::SetSDKChannel(SDKManager::ChannelId());
    login->ContinueSubStep();
    // Never the password nor the SDK login record.
    OutLog("[SDK]----Account:" + L7::Login::Account());
    OutLog(engine::Format("[SDK]----SDKId:{0}", L7::Login::SDKId()));
    OutLog(engine::Format("[SDK]----SDKChannel:{0}", L7::Login::SDKChannel()));
    OutLog(engine::Format("[SDK]----Client.Channel:{0}", Client::Channel()));
    OutLog(engine::Format("[SDK]----Client.BaseChannel:{0}", Client::BaseChannel()));
    OutLog(engine::Format("[SDK]----Client.SDKType:{0}", Client::SDKType()));
    OutLog(engine::Format("[SDK]----SDKManager.ChannelId:{0}", SDKManager::ChannelId()));
    sdkAccountVerifying = true;
}

void StartUpController::OnSDKLoginRetryClick() {
    OutLog(engine::Format("[SDK]-----OnSDKLoginRetryClick------sdkAccountVerifying:{0}", sdkAccountVerifying));
    if (!sdkAccountVerifying) L7::Login::Restart();
}

void StartUpController::Logout() { SDKManager::Instance()->Logout(); }

void StartUpController::SwitchAccount() {
    auto& language = Language::LanguageModule::Instance();
    StartUpUIManager::NativeBox box;
    box.title = language.GetBundleString(43);
    box.desc = language.GetBundleString(44);
    box.isShowCancel = true;
    box.ok = [this] {
        Logout();
        StartUpUIManager::CloseBox();
    };
    box.cancel = [] { StartUpUIManager::CloseBox(); };
    StartUpUIManager::ShowNativeBox(std::move(box));
}

void StartUpController::OnPlayerLogin(const Packet::PlayerBaseInfoSync& packet) {
    SDKManager::Instance()->OnPlayerLogin(packet.createtime());
}

void StartUpController::OnRoleCreate(uint64_t Id, const std::string& NickName, uint64_t CreateTime) {
    SDKManager::Instance()->OnRoleCreate(Id, NickName, CreateTime);
}

// ---- custom preloads ----

void StartUpController::SetPreloadState(const std::string& preloadName, bool state) {
    auto it = m_customPrelodDic.find(preloadName);
    if (!state) {
        m_customPrelodDic[preloadName] = false;
        return;
    }
    if (it == m_customPrelodDic.end()) {
        engine::Log::Error(engine::Format("SetPreloadState preloadName:{0},state:{1} error,m_customPrelodDic not contains {2}.",
                                          preloadName, state, preloadName));
        return;
    }
    it->second = true;
    CheckPreloadCustomOK();
}

void StartUpController::CustomPreloadPrefab(const std::string& name, std::function<void(engine::Object*)> callback) {
    SetPreloadState(name, false);
    engine::Ref<StartUpController> self(this);
    Resource::ResourceModule::LoadPrefabAsync(
        name,
        [self, name, callback = std::move(callback)](engine::Object* prefab) {
            if (callback) callback(prefab);
            if (self) self->SetPreloadState(name, true);
        },
        false);
}

void StartUpController::CheckPreloadCustomOK() {
    bool all = true;
    for (const auto& [name, done] : m_customPrelodDic) {
        if (!done) {
            all = false;
            break;
        }
    }
    preloadCustomOK = preloadNetConOK && all;
}

// ---- script-facing operations ----

std::string StartUpController::DebugFilePath() const {
    return Tovrel::Util::DataPath() + locatedGroup + "/" + debugFileName;
}

std::string StartUpController::TotalBinaryUrl() const {
    if (locatedGroup.empty() || !VersionLocationAndUpdate::locatedGroup) throw std::runtime_error(kTotalBinaryUrlError);
    const std::string& channel = VersionLocationAndUpdate::clientChannel;
    for (const auto& c : VersionLocationAndUpdate::locatedGroup->channels) {
        if (c.id == channel) return c.urls.empty() ? std::string() : c.urls.front();
    }
    return "";
}

std::string StartUpController::TotalBinaryUrlOrEmpty() const {
    try {
        return TotalBinaryUrl();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return "";
    }
}

void StartUpController::OnBtnAccountLoginClick(int32_t serverId, const std::string& account,
                                               const std::string& password) {
    if (VersionLocationAndUpdate::IsInternalLoginMode()) VersionLocationAndUpdate::SetLoginServer(serverId);
    if (account.empty() || password.empty()) return;
    L7::Login::SetAccount(account);
    L7::Login::SetPassword(password);
    if (L7::Login* login = L7::Login::Inst()) login->ContinueSubStep();
}

void StartUpController::OnBtnGameLogin(int32_t serverId) {
    engine::Log::Info(engine::Format("[Login]OnBtnGameLogin:{0}", serverId));
    Network::Player::Self()->Init();
    L7::Login::SetZone(serverId);
    if (L7::Login* login = L7::Login::Inst()) login->ContinueSubStep();
}

void StartUpController::OnBtnActivationCodeClick(const std::string& activationCode) {
    L7::Login::SetActivationCode(activationCode);
    if (L7::Login* login = L7::Login::Inst()) login->ContinueSubStep();
}

void StartUpController::OnBtnQuitQueueClick() {
    L7::Login::Logout();
    if (L7::Login* login = L7::Login::Inst()) login->GoStep<L7::SubStepSelectZone>();
}

bool StartUpController::IsInternalMode() const { return VersionLocationAndUpdate::IsInternalLoginMode(); }

std::vector<Game> StartUpController::GetServerList() const { return VersionLocationAndUpdate::GetServerList(); }

void StartUpController::SetLanguageStringGroup(std::shared_ptr<Language::LanguageStringGroup> obj) {
    languageStringGroup = std::move(obj);
}

void StartUpController::SetLoginUIInitialized(bool initialized) { UI().loginUIInitialized = initialized; }

void StartUpController::CloseStartUpUI() { UI().CloseStartUpUI(); }

void StartUpController::ShowLoginServerNotice(bool isManual) { UI().ShowLoginServerNotice(isManual); }

bool StartUpController::CheckLoginServerNoticeExist() const {
    return !NoticeConfig::GetNoticeByType(NoticeInfoType::LoginNotice).empty();
}

// ---- StartUpFinished ----

void StartUpFinished::Relogin_ReloginVerifyFail(int32_t flag) {
    auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    engine::lua::LuaTable table = lua && lua->Lua() ? lua->Lua()->GetTable("EventImplement.ReloginFail")
                                                    : engine::lua::LuaTable();
    if (!table) throw std::runtime_error("没有找到 lua表 -> EventImplement.ReloginFail");
    if (auto f = table.GetFunction("OnFail")) f.Call(flag);
}

}  // namespace KrelGame::StartUp
