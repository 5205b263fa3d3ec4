/*
 * Runs a shortened start-up that begins at step 2, takes its bundles from a configurable server
 * and ends when the game manager reports itself initialised. Start launches the first language
 * step, and from there each step's end callback builds and starts the next: the bundle locator and
 * resource step, the bundle update with preloads, the second language step, then the game manager.
 * Prefab preloads run beside the steps and report through a name map, which is folded into
 * preloadCustomOK; the bundle preload reports through preloadAssetsOK. The two closing waits poll
 * those flags, hold canUnload at false meanwhile, and stop early on a logout.
 */
#include "client/startup/StartUpControllerEditorOnly.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/scene/AssetsHolder.h"
#include "client/script/Common/Main.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Client/ZinAssetBundleConfig.h"
#include "client/startup/Step2/StartLanguageSystem1.h"
#include "client/startup/Step2/SubStepLanSystem1.h"
#include "client/startup/Step4/StartResourceSystem.h"
#include "client/startup/Step4/SubStepResourceSystem.h"
#include "client/startup/Step5/AssetsPreload.h"
#include "client/startup/Step5/SubStepAssetsPreload.h"
#include "client/startup/Step5/SubStepAssetsUpdate.h"
#include "client/startup/Step6/SubStepLanSystem2.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

#include "client/ui/RuntimeAtlas/Rtx_AssetLoader.h"
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"

namespace KrelGame::StartUp {

namespace {

using AssetBundleModule::ZinAssetBundleLocator;

StartUpUIManager& UI() { return StartUpUIManager::Instance(); }

// Fallbacks in the order of SetABVariants' arguments: config, language, vo. Step2EndCustom picks
// from them by index, so the order must match configOrVariants.
const char* const kDefaultVariants[3] = {"main", "cn", "vocn"};

// Parses a JSON text asset into a record. An unset handle gives null without a message, while text
// that fails to parse gives null and an error line naming the field, so callers have to handle
// null in both cases.
template <class T>
std::shared_ptr<T> ReadRecord(const engine::AssetHandle<engine::TextAsset>& asset, const char* field) {
    if (!asset) return nullptr;
    try {
        return std::make_shared<T>(Utilities::JsonManager::Deserialize<T>(std::string_view(asset->text())));
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("[StartUpControllerEditorOnly]{0} cannot be read: {1}", field, e.what()));
        return nullptr;
    }
}

// The built-in bundle settings; members left out keep their defaults.
std::shared_ptr<ZinAssetBundleConfig> LoadBundleConfig() {
    auto* text = engine::Resources::Load<engine::TextAsset>("ZinAssetBundleConfig");
    // Returns null without logging; Step2EndCustom reports the missing settings.
    if (!text) return nullptr;
    try {
        // ParseBundleConfig throws on text that is not a JSON object; the catch turns that into an
        // error line and null, so step 2's end can go on with default settings.
        return StartUpController::ParseBundleConfig(text->text());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[StartUpControllerEditorOnly]ZinAssetBundleConfig cannot be read: ") + e.what());
        return nullptr;
    }
}

}  // namespace

void StartUpControllerEditorOnly::RegisterComponent() {
    // Makes repeated calls harmless: the name is registered once.
    if (engine::ComponentRegistry::Instance().Find("StartUpControllerEditorOnly")) return;
    engine::RegisterComponentFields<StartUpControllerEditorOnly>("StartUpControllerEditorOnly", [](auto& field, auto& c) {
        // The first two scene names bind to the asset handles, not to the parsed records; Start
        // turns the handles into records.
        field("languageConfigGroup", c.languageConfigGroupAsset);
        field("languageStringGroup", c.languageStringGroupAsset);
        field("configOrVariants", c.configOrVariants);
        field("devServerUrl", c.devServerUrl);
    });
}

std::string StartUpControllerEditorOnly::DevServerUrl() const {
    // A run setting wins over the scene's value, even when it is set to an empty string. Trailing
    // slashes are then stripped, because callers append paths that start with a slash: "host//"
    // becomes "host", and the asset path becomes "host/ProjectQX/assets".
    std::string base = engine::RunSettings::Get(kDevServerSetting).value_or(devServerUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// ---- start ----

void StartUpControllerEditorOnly::Start() {
    // A record that is already set is kept; the scene's asset is read only to fill a gap.
    if (!languageConfigGroup) languageConfigGroup = ReadRecord<Language::LanguageConfigGroup>(languageConfigGroupAsset, "languageConfigGroup");
    if (!languageStringGroup) languageStringGroup = ReadRecord<Language::LanguageStringGroup>(languageStringGroupAsset, "languageStringGroup");
    // The message boxes and the logout and step 2 hooks are handed over before the first step
    // starts, so steps that use them find them in place.
    StartUpModule::Init([](MessageType t, int32_t c, std::function<void()> ok) { UI().ShowMessageBoxOK(t, c, std::move(ok)); },
                        [](MessageType t, int32_t c, std::function<void()> ok, std::function<void()> cancel) {
                            UI().ShowMessageBoxOKCancel(t, c, std::move(ok), std::move(cancel));
                        },
                        [this] { OnLogout(); }, [this](std::function<void()> cb) { GotoStep2(std::move(cb)); },
                        std::nullopt);
    auto step = std::make_shared<StartLanguageSystem1>();
    // Bound before the step is started below, since this callback is the sole link to the next
    // stage.
    step->stepEndCallBack = [this] { Step2EndCustom(); };
    auto sub = std::make_shared<SubStepLanSystem1>();
    // Without a record the sub-step keeps the group it was constructed with.
    if (languageConfigGroup) sub->languageConfigGroup = *languageConfigGroup;
    step->BindSubSteps({sub});
    StartUpModule::Step2_StartLanguageSystem1(step);
}

void StartUpControllerEditorOnly::OnLogout() { engine::Log::Warning("OnLogout is not support in StartUpControllerEditorOnly"); }

// The callback is dropped without being called, so nothing may wait on it here.
void StartUpControllerEditorOnly::GotoStep2(std::function<void()>) {
    engine::Log::Warning("GotoStep2 is not support in StartUpControllerEditorOnly");
}

void StartUpControllerEditorOnly::Step2EndCustom() {
    engine::Log::Info(engine::Format("step2 end:{0}", engine::Time::realtimeSinceStartupAsDouble()));
    assetBundleConfig = LoadBundleConfig();
    if (!assetBundleConfig) {
        // Required: without it the variants and the preload lists are empty.
        engine::Log::Error("[StartUpControllerEditorOnly]the built-in resource ZinAssetBundleConfig is missing");
    }
    locator = std::make_shared<ZinAssetBundleLocator>();
    // The locator gets an empty settings object when loading failed, so it never holds null. The
    // member itself stays null, which is why Step4EndCustom tests it again.
    locator->config = assetBundleConfig ? assetBundleConfig : std::make_shared<ZinAssetBundleConfig>();
    const std::string base = DevServerUrl();
    locator->downloadPath = {base + "/ProjectQX/assets"};
    locator->clientVersionPath = {base + "/ProjectQX/client_version"};
    // Missing entries take the defaults one by one.
    std::string picked[3];
    // With configOrVariants holding just {"a"}, the result is "a", "cn", "vocn". An entry that is
    // present but empty counts as given and is not replaced.
    for (size_t i = 0; i < 3; ++i) picked[i] = i < configOrVariants.size() ? configOrVariants[i] : kDefaultVariants[i];
    SetABVariants(*locator, picked[0], picked[1], picked[2]);

    auto step = std::make_shared<StartResourceSystem>();
    step->stepEndCallBack = [this] { Step4EndCustom(); };
    auto sub = std::make_shared<SubStepResourceSystem>();
    sub->assetsNeedUpdateCallback = [this](int64_t size, std::function<void()> ok) { OnAssetsNeedUpdate(size, std::move(ok)); };
    // The locator is shared with the sub-step, so its paths and variants are filled in before this
    // point.
    sub->assetBundleLocator = locator;
    step->BindSubSteps({sub});
    StartUpModule::Step4_1_StartResourceSystem(step);
}

void StartUpControllerEditorOnly::SetABVariants(ZinAssetBundleLocator& loc, const std::string& config,
                                                const std::string& language, const std::string& vo) {
    // Forwards to the main controller so both start-ups apply the same variant rules.
    StartUpController::SetABVariants(loc, config, language, vo);
}

bool StartUpControllerEditorOnly::FilterLuaBundle(const std::string& bundleName) {
    return StartUpController::FilterLuaBundle(bundleName);
}

void StartUpControllerEditorOnly::OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack) {
    need_download_update = true;
    engine::Log::Info(engine::Format("OnAssetsNeedUpdate,size:{0}", size));
    // The limit is in megabytes and the size in bytes, hence the factor 1048576. The comparison is
    // strict, so a size equal to the limit leaves the bar's running target alone; a larger one
    // restarts it from 0.
    if (size > kSilentDownloadLimitMb * 1048576) m_ToPectValue = 0;
    PromptAssetsUpdate(size, kSilentDownloadLimitMb, std::move(callBack));
}

void StartUpControllerEditorOnly::OnAssetsUpdate(int32_t, float progress, float downloadSpeed, int64_t nowSize,
                                                 int64_t totalSize) {
    ShowAssetsUpdateProgress(progress, downloadSpeed, nowSize, totalSize);
}

void StartUpControllerEditorOnly::OnAssetsUpdateEnd(int32_t) { EndAssetsUpdateProgress(); }

void StartUpControllerEditorOnly::Step4EndCustom() {
    engine::Log::Info("Step4EndCustom end");
    AssetsPreload preload;
    auto bundles = std::make_shared<AssetBundleModule::AssetBundleLoader::BundlePreload>();
    // Without settings the three lists stay empty, and the Lua filter below is still set.
    if (assetBundleConfig) {
        bundles->Configs = assetBundleConfig->Configs;
        bundles->Shaders = assetBundleConfig->Shaders;
        bundles->Others = assetBundleConfig->Others;
    }
    bundles->MatchLuaPreload = [](const std::string& name) { return FilterLuaBundle(name); };
    preload.bundlePreload = bundles;
    // The preload callback may run after this component is gone, so it goes through a reference
    // that is tested first.
    engine::Ref<StartUpControllerEditorOnly> self(this);
    preload.preloadCallback = [self] {
        if (self) self->preloadAssetsOK = true;
    };
    auto step = std::make_shared<StartUpStep>("AssetUpdateCustom");
    // Step 5 ending does not by itself mean the preloads are done; WaitPreloadOKCustom checks
    // preloadAssetsOK separately.
    step->stepEndCallBack = [this] { Step5EndCustom(); };
    auto update = std::make_shared<SubStepAssetsUpdate>();
    update->assetsUpdate = [this](int32_t g, float p, float s, int64_t n, int64_t t) { OnAssetsUpdate(g, p, s, n, t); };
    update->assetsUpdateEnd = [this](int32_t g) { OnAssetsUpdateEnd(g); };
    auto assets = std::make_shared<SubStepAssetsPreload>();
    assets->assetsPreload = std::move(preload);
    step->BindSubSteps({update, assets});
    StartUpModule::Step5_AssetsUpdate(step);
}

void StartUpControllerEditorOnly::Step5EndCustom() {
    engine::Log::Info("step5 end");
    StartCoroutine(OnStep5End());
}

// Loads the common assets prefab, takes the string group from it and then starts the second
// language step. It is a routine because the step must not start until the prefab's callback has
// run.
engine::Routine StartUpControllerEditorOnly::OnStep5End() {
    // The holder's component type is registered before the prefab is loaded, so that GetComponent
    // can find it on the instance.
    AssetsHolder::RegisterComponent();
    CustomPreloadPrefab("CommonAssetsHolder", [this](engine::Object* prefab) {
        if (!prefab) {
            engine::Log::Error("[OnStep5EndShow]Failed to Init Project CommonAssetsHolder");
            return;
        }
        // Comes after the null check, so a failed load leaves an earlier instance in place; a
        // successful one replaces it rather than adding a second.
        TryRemoveCommonAssetsHolder();
        engine::GameObject* obj = InstantiateUnderSelf(prefab);
        m_commonAssetsHolderObj = obj;
        if (auto* holder = obj ? obj->GetComponent<AssetsHolder>() : nullptr) {
            // Index 0 of another type gives none.
            languageStringGroup = nullptr;
            if (auto* text = holder->GetAsset<engine::TextAsset>(0)) {
                try {
                    languageStringGroup = std::make_shared<Language::LanguageStringGroup>(
                        Utilities::JsonManager::Deserialize<Language::LanguageStringGroup>(std::string_view(text->text())));
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("[StartUpControllerEditorOnly]CommonAssetsHolder string group: ") + e.what());
                }
            }
        }
    });
    // The flag turns true after the prefab's callback has returned, so languageStringGroup is
    // settled here. A null prefab also counts as finished, so a failed load does not stall
    // start-up.
    co_await engine::WaitUntil{[this] { return preloadCustomOK; }};
    UpdateProcessBar2PectValue(1, 1);
    UI().ChangeResUpdateUIState(UIResUpdateStateEnum::Decompression);
    auto step = std::make_shared<StartUpStep>("StartLanguageSystem2Custom");
    step->stepEndCallBack = [this] { Step6EndCustom(); };
    auto sub = std::make_shared<SubStepLanSystem2>();
    // With no group the sub-step keeps its own default.
    if (languageStringGroup) sub->languageStringGroup = *languageStringGroup;
    step->BindSubSteps({sub});
    StartUpModule::Step6_StartLanguageSystem2(step);
}

void StartUpControllerEditorOnly::Step6EndCustom() {
    engine::Log::Info("step6 end");
    // Must come before the wait is started: preloadCustomOK is still true from the
    // CommonAssetsHolder load, and the wait could otherwise pass without these preloads.
    CustomPreload();
    StartCoroutine(WaitPreloadOKCustom());
    engine::Log::Info(engine::Format("[StartUpStepController]Step5End preloadAssetsOK[{0}], preloadCustomOK[{1}]",
                                     preloadAssetsOK, preloadCustomOK));
}

void StartUpControllerEditorOnly::CustomPreload() {
    // Registering a name does not lower this flag, so it is reset by hand, and the map is emptied
    // so that only the new names count.
    preloadCustomOK = false;
    m_customPrelodDic.clear();
    CustomPreloadPrefab("PreloadRtxAssets", [this](engine::Object* prefab) {
        if (!prefab) {
            engine::Log::Error("[StartUpControllerEditorOnly]Failed to Init Project rich-text assets (PreloadRtxAssets)");
            return;
        }
        TryRemoveRtxAssets();
        engine::GameObject* obj = InstantiateUnderSelf(prefab);
        m_rtxAssetsObj = obj;
        // The loader's shared pointer is updated along with the instance, since the collector of
        // the removed one must not be used; it becomes null when there is no instance.
        Rtx_AssetLoader::m_rtxAssetsCollector =
            obj ? obj->GetComponent<KrelGame::Runtime::Common::RtxAssetsCollecter>() : nullptr;
    });
    // No callback: the prefab is loaded for its own sake and merely counted towards
    // preloadCustomOK.
    CustomPreloadPrefab("ShaderCollection", {});
}

// ---- the two final waits ----

void StartUpControllerEditorOnly::CheckSetHasLogout() {
    // Latches the request, so a logout seen during one poll still counts after the wait, even if
    // _isLogout has dropped by then.
    if (_isLogout) hasCallLogout = true;
}

// Consumes a latched logout: clears it, allows unloading again and returns true to tell the caller
// to stop. Without one it changes nothing.
bool StartUpControllerEditorOnly::CheckDoLogoutBreak() {
    if (!hasCallLogout) return false;
    hasCallLogout = false;
    canUnload = true;
    return true;
}

// Waits for both kinds of preload, then creates the game manager and starts the second wait.
// Unloading is blocked during the wait, and both ways out have to lift the block.
engine::Routine StartUpControllerEditorOnly::WaitPreloadOKCustom() {
    // Drops a latch left by an earlier wait, which would otherwise end this one at its first poll.
    hasCallLogout = false;
    canUnload = false;
    co_await engine::WaitUntil{[this] {
        CheckSetHasLogout();
        return hasCallLogout || (preloadAssetsOK && preloadCustomOK);
    }};
    // Tested before anything is created, so a logout wins even when the preloads finished in the
    // same poll.
    if (CheckDoLogoutBreak()) co_return;
    canUnload = true;
    Main::CreateGameManagerObj();
    if (auto* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>(ManagerName::Game)) gm->Init();
    StartCoroutine(WaitToGameManagerInitializedCustom());
}

engine::Routine StartUpControllerEditorOnly::WaitToGameManagerInitializedCustom() {
    hasCallLogout = false;
    canUnload = false;
    co_await engine::WaitUntil{[this] {
        CheckSetHasLogout();
        return hasCallLogout || Tovrel::GameManager::initialize;
    }};
    // The result is not needed because nothing follows; the call clears the latch, and unloading
    // is allowed again on either path.
    CheckDoLogoutBreak();
    canUnload = true;
    // From here the scripts own the game.
}

// ---- progress forwarders ----

void StartUpControllerEditorOnly::SetProcessBarValue(float value) { UI().SetResUpdateProcessBarValue(value); }

float StartUpControllerEditorOnly::GetCurrentProcessBarValue() { return UI().GetResUpdateProcessBarValue(); }

void StartUpControllerEditorOnly::SetProcessBarValueTween(float from, float to, float duaration, bool isInfiniteMode,
                                                          float infiniteModeHalfLife) {
    UI().StartResUpdateProcessBarTween(from, to, duaration, isInfiniteMode, infiniteModeHalfLife);
}

// Adds percentage points to a running target and tweens the bar towards it. The target is kept in
// percent while the tween takes a fraction: from 0, adding 1 gives 1 and an end of 0.01. From
// 99.5, adding 1 gives 100.5, rounded up to 101; the tween end is capped at 1.0, but m_ToPectValue
// keeps 101.
void StartUpControllerEditorOnly::UpdateProcessBar2PectValue(int32_t addPectValue, float duaration) {
    m_ToPectValue = std::ceil(m_ToPectValue + static_cast<float>(addPectValue));
    const float from = GetCurrentProcessBarValue();
    const float to = std::min(m_ToPectValue, 100.0f);
    engine::Log::Info(engine::Format("curBarValue: {0}, toBarValue: {1}, addPectValue: {2}", from, to, addPectValue));
    SetProcessBarValueTween(from, to * 0.01f, duaration, true, 10);
}

// ---- custom preloads ----

void StartUpControllerEditorOnly::SetPreloadState(const std::string& preloadName, bool state) {
    if (!state) {
        m_customPrelodDic[preloadName] = false;
        return;
    }
    auto it = m_customPrelodDic.find(preloadName);
    // A name that was never registered, or was dropped when CustomPreload emptied the map, is
    // reported and not added, so a stray completion cannot affect the overall flag.
    if (it == m_customPrelodDic.end()) {
        engine::Log::Error(engine::Format("SetPreloadState preloadName:{0},state:{1} error,m_customPrelodDic not contains {2}.",
                                          preloadName, state, preloadName));
        return;
    }
    it->second = true;
    CheckPreloadCustomOK();
}

void StartUpControllerEditorOnly::CustomPreloadPrefab(const std::string& prefabName,
                                                      std::function<void(engine::Object*)> callback) {
    // Registered before the load is requested, so the completion finds its entry however soon it
    // arrives.
    SetPreloadState(prefabName, false);
    engine::Ref<StartUpControllerEditorOnly> self(this);
    Resource::ResourceModule::LoadPrefabAsync(
        prefabName,
        [self, prefabName, callback = std::move(callback)](engine::Object* prefab) {
            // The callback runs before the name is marked finished, so whoever waits on
            // preloadCustomOK sees its results. It also runs if this component is gone; only the
            // bookkeeping is guarded.
            if (callback) callback(prefab);
            if (self) self->SetPreloadState(prefabName, true);
        },
        false);
}

void StartUpControllerEditorOnly::CheckPreloadCustomOK() {
    // Recomputed over the whole map, so one pending name keeps it false; an empty map would give
    // true.
    preloadCustomOK = std::all_of(m_customPrelodDic.begin(), m_customPrelodDic.end(),
                                  [](const auto& e) { return e.second; });
}

// ---- others ----

void StartUpControllerEditorOnly::SetUsedConfigOrVariants(const std::string& config, const std::string& lanaguage,
                                                          const std::string& vo) {
    if (configOrVariants.empty()) configOrVariants.resize(3);
    // Indices 0 to 2 are written below, so at least three entries are needed; a longer list keeps
    // its extra ones. Step2EndCustom copies the values into the locator, so a later call does not
    // change that locator.
    if (configOrVariants.size() < 3) configOrVariants.resize(3);
    configOrVariants[0] = config;
    configOrVariants[1] = lanaguage;
    configOrVariants[2] = vo;
    engine::Log::Warning("SetUsedConfigOrVariants:config=" + config + ",lanaguage=" + lanaguage + ",vo=" + vo);
}

void StartUpControllerEditorOnly::TryRemoveRtxAssets() {
    try {
        // Destroyed at once rather than deferred, so the old instance is gone before its
        // replacement is created. An exception is only logged, and the reference is cleared either
        // way.
        if (m_rtxAssetsObj) engine::DestroyImmediate(m_rtxAssetsObj.Get());
    } catch (const std::exception& e) {
        engine::Log::Warning(engine::Format("TryRemoveRtxAssets Exception:{0}", e.what()));
    }
    m_rtxAssetsObj = nullptr;
}

void StartUpControllerEditorOnly::TryRemoveCommonAssetsHolder() {
    try {
        if (m_commonAssetsHolderObj) engine::DestroyImmediate(m_commonAssetsHolderObj.Get());
    } catch (const std::exception& e) {
        engine::Log::Warning(engine::Format("TryRemoveCommonAssetsHolder Exception:{0}", e.what()));
    }
    m_commonAssetsHolderObj = nullptr;
}

engine::GameObject* StartUpControllerEditorOnly::InstantiateUnderSelf(engine::Object* prefab) {
    // A null prefab or an object of another type gives null, which callers must allow for.
    auto* go = dynamic_cast<engine::GameObject*>(prefab);
    if (!go) return nullptr;
    return engine::Instantiate(go, transform());
}

}  // namespace KrelGame::StartUp
