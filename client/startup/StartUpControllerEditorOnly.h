#pragma once
// The developer start-up host of development scenes: steps 2, 4, 5 and 6 on
// the same step machine as the start-up controller, with content from a
// development server, fixed bundle variants and no resource-update panel.
// After the scripts report ready it stays idle: no preload hook, no login.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/startup/language/LanguageConfig.h"
#include "engine/content/TextAsset.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class ZinAssetBundleConfig;

namespace KrelGame::AssetBundleModule {
class ZinAssetBundleLocator;
}

namespace KrelGame::StartUp {

class StartUpControllerEditorOnly : public engine::Behaviour {
public:
    // The limit of a silent download when no debug configuration is loaded (always, in this flow).
    static constexpr int64_t kSilentDownloadLimitMb = 10;
    static constexpr const char* kDevServerSetting = "dev_server_url";

    std::shared_ptr<Language::LanguageConfigGroup> languageConfigGroup;
    std::shared_ptr<Language::LanguageStringGroup> languageStringGroup;
    std::shared_ptr<ZinAssetBundleConfig> assetBundleConfig;
    std::shared_ptr<AssetBundleModule::ZinAssetBundleLocator> locator;
    engine::Ref<engine::GameObject> m_commonAssetsHolderObj;
    bool preloadAssetsOK = false;
    bool preloadCustomOK = false;
    static inline std::string debugFileName = "debug.json";
    std::map<std::string, bool> m_customPrelodDic;
    engine::Ref<engine::GameObject> m_rtxAssetsObj;
    std::vector<std::string> configOrVariants;
    bool need_download_update = false;
    float m_ToPectValue = 0.0f;
    bool hasCallLogout = false;
    bool canUnload = true;
    bool _isLogout = false;

    // Scene data: the text assets behind the two language fields, and the
    // development server's base address (the run setting "dev_server_url"
    // replaces it).
    engine::AssetHandle<engine::TextAsset> languageConfigGroupAsset;
    engine::AssetHandle<engine::TextAsset> languageStringGroupAsset;
    std::string devServerUrl = "http://127.0.0.1:8080";

    std::string DevServerUrl() const;

    // ---- host callbacks and step ends ----
    void OnLogout();
    void GotoStep2(std::function<void()> endCallback);
    void Step2EndCustom();
    void Step4EndCustom();
    void Step5EndCustom();
    void Step6EndCustom();
    void OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack);
    void OnAssetsUpdate(int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize,
                        int64_t totalSize);
    void OnAssetsUpdateEnd(int32_t downloadGroupID);
    static bool FilterLuaBundle(const std::string& bundleName);

    // ---- progress forwarders ----
    void SetProcessBarValue(float value);
    float GetCurrentProcessBarValue();
    void SetProcessBarValueTween(float from, float to, float duaration, bool isInfiniteMode,
                                 float infiniteModeHalfLife);
    void UpdateProcessBar2PectValue(int32_t addPectValue, float duaration);

    // ---- custom preloads ----
    void SetPreloadState(const std::string& preloadName, bool state);
    void CustomPreloadPrefab(const std::string& prefabName, std::function<void(engine::Object*)> callback);
    void CustomPreload();
    void CheckPreloadCustomOK();

    // ---- others ----
    static void SetABVariants(AssetBundleModule::ZinAssetBundleLocator& locator, const std::string& config,
                              const std::string& language, const std::string& vo);
    void SetUsedConfigOrVariants(const std::string& config, const std::string& lanaguage, const std::string& vo);
    void TryRemoveRtxAssets();
    void TryRemoveCommonAssetsHolder();
    void CheckSetHasLogout();
    bool CheckDoLogoutBreak();

    void Start() override;
    static void RegisterComponent();

private:
    engine::Routine OnStep5End();
    engine::Routine WaitPreloadOKCustom();
    engine::Routine WaitToGameManagerInitializedCustom();
    engine::GameObject* InstantiateUnderSelf(engine::Object* prefab);
};

}  // namespace KrelGame::StartUp
