#pragma once
// The start-up host: the component the first scene carries and the program's
// entry. It composes steps 1 to 7 one after another (each step's end builds
// and starts the next), waits for the preloads, creates the game manager,
// waits for the scripts' hand-shake and hands the game to the login step.
// It offers the steps their host services (boxes, logo hooks, the checks of
// step 3, the content-update prompt and progress, the resource-update
// progress bar), the logout and back-to-step-2 restarts, the platform-SDK
// login glue, the custom preloads and the operations the scripts call.
//
// Each road (the first start, each restart) has a generation: a wait or a
// scene load of an older road ends at its next evaluation without going on,
// and gives back the unload block only when no newer road took it since.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/content/resource/AsyncHandler.h"
#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/script/Manager/LuaHostPrep.h"
#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/UI/UIResUpdateStateEnum.h"
#include "client/startup/language/LanguageConfig.h"
#include "engine/content/TextAsset.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class ZinAssetBundleConfig;

namespace Packet {
class PlayerBaseInfoSync;
class Token;
class CreateRoleReq;
class CreateRoleRep;
}  // namespace Packet

namespace KrelGame::AssetBundleModule {
class ZinAssetBundleLocator;
}

class KrelData;

namespace KrelGame::StartUp {

class StartUpSubStep;

// The step ends, in order.
class IStartUpController {
public:
    virtual ~IStartUpController() = default;
    virtual void Step1End() = 0;
    virtual void Step2End() = 0;
    virtual void Step3End() = 0;
    virtual void Step4End() = 0;
    virtual void Step5End() = 0;
    virtual void Step6End() = 0;
};

// The resource-update panel's side of a content update, shared by both
// start-up controllers: above the silent limit the prompt (its OK shows the
// download and then calls `callBack`), otherwise a silent download at once.
void PromptAssetsUpdate(int64_t size, int64_t silentLimitMb, std::function<void()> callBack);
void ShowAssetsUpdateProgress(float progress, float downloadSpeed, int64_t nowSize, int64_t totalSize);
void EndAssetsUpdateProgress();

class StartUpController : public engine::Behaviour, public IStartUpController, public Resource::IAsyncHandler {
public:
    // The single host (null before one is created).
    static StartUpController* Instance() { return _instance.Get(); }
    static inline engine::Ref<StartUpController> _instance;
    // What the scripts read as `instance`.
    static StartUpController* instance() { return _instance.Get(); }

    // ---- fields (the three first-scene values come from the scene's data) ----
    std::shared_ptr<Language::LanguageConfigGroup> languageConfigGroup;
    std::shared_ptr<Language::LanguageStringGroup> languageStringGroup;
    std::shared_ptr<ZinAssetBundleConfig> assetBundleConfig;
    bool _isLogout = false;
    bool preloadAssetsOK = false;
    bool preloadCustomOK = false;
    static inline std::string debugFileName = "debug.json";
    std::vector<std::string> otherConfigFileNames{debugFileName};
    bool canUnload = true;
    float m_ToPectValue = 0.0f;
    std::string locatedGroup;
    bool need_download_update = false;
    std::shared_ptr<AssetBundleModule::ZinAssetBundleLocator> locator;
    engine::Stopwatch _timeWatch;
    engine::Ref<engine::GameObject> m_rtxAssetsObj;
    engine::Ref<engine::GameObject> m_commonAssetsHolderObj;
    bool preloadNetConOK = false;
    std::map<std::string, bool> m_customPrelodDic;
    bool hasCallLogout = false;
    bool sdkAccountVerifying = false;

    // The scene's references behind the first three fields: text assets
    // holding their JSON records, read when the component wakes.
    engine::AssetHandle<engine::TextAsset> languageConfigGroupAsset;
    engine::AssetHandle<engine::TextAsset> languageStringGroupAsset;
    engine::AssetHandle<engine::TextAsset> assetBundleConfigAsset;

    // The current road; bumped when a host reset begins.
    int32_t generation = 0;

    // ---- step ends ----
    void Step1End() override;
    void Step2End() override;
    void Step3End() override;
    void Step4End() override;
    void Step5End() override;
    void Step6End() override;

    bool CanUnload() override { return canUnload; }
    bool IsPreloadAssetsOK() const { return preloadAssetsOK; }

    // Util.DataPath + the located group + "/" + the debug file name.
    std::string DebugFilePath() const;
    // The full-package address for this client's channel; throws
    // std::runtime_error before a group is located.
    std::string TotalBinaryUrl() const;
    // The same for native callers: "" and an error line instead of throwing.
    std::string TotalBinaryUrlOrEmpty() const;
    bool CacheAllUsedAssets() const { return locator != nullptr; }

    // ---- entry ----
    void OnStart(std::function<void()> callback);
    engine::Routine InitStartUpModule(std::function<void()> callback);
    bool CheckABEncryption() const;
    static void SetABVariants(AssetBundleModule::ZinAssetBundleLocator& locator, const std::string& config,
                              const std::string& language, const std::string& vo);
    static bool FilterLuaBundle(const std::string& bundleName);
    // The bundle settings from their JSON form; members left out keep their
    // defaults. Throws on text that is not a JSON object.
    static std::shared_ptr<ZinAssetBundleConfig> ParseBundleConfig(const std::string& text);
    static bool CheckNeedShowCloseServerNotice();

    // ---- hooks of the logo step ----
    // Preloads the login images and gives the shared file reader the client
    // configuration's key and IV.
    void BeforeLogoAction();
    void ShowOneLogo(int32_t) {}
    void LogoUIAlignBGCallBack(engine::RectTransform* trans, engine::GameObject* rootObj);
    bool CustomWait() { return true; }
    bool PreloadlogoinResReady();

    // ---- hooks of steps 3 to 5 ----
    void OnBundleNeedUpdate(const std::string& url);
    bool CheckIsServerMaintenanceDuring();
    void OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack);
    void OnAssetsUpdate(int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize,
                        int64_t totalSize);
    void OnAssetsUpdateEnd(int32_t downloadGroupID);

    // ---- progress bar ----
    float GetCurrentProcessBarValue();
    void SetProcessBarValue(float value);
    void SetProcessBarValueTween(float from, float to, float duaration, bool isInfiniteMode,
                                 float infiniteModeHalfLife);
    void UpdateProcessBar2PectValue(int32_t addPectValue, float duaration);
    void ShowResUpdateUI();

    // ---- hooks of the login step ----
    void OnEnterGame(bool hasRole);
    void ContinueRelogin();
    void OnEnterGameRelogin(bool hasRole);
    void OnReloginGoBack(Login::GoBackCode gobackCode);
    void OnServerVersionSync(const std::string& version);
    void OnServerLoginReady();
    void OnRolesSync(bool isSuccess, int32_t errCode);
    void OnLoginStepEnd(StartUpSubStep* loginStep, Login::CoroutineProcessErrorCode code);
    static void ModifyToken(Packet::Token& token);
    static void FillCreateRole(Packet::CreateRoleReq&) {}
    void OnCreateRoleResponse(const Packet::CreateRoleRep& rep);

    // ---- logout, back to step 2, cache clearing ----
    void OnLogout();
    void GotoStep2(std::function<void()> endCallback);
    void GoBackStep2(std::function<void()> endCallback, std::function<void()> processCallback);
    void JumpToStep2();
    // The reset-cache button (and the scripts): asks, then clears the cache
    // on the way back to step 2.
    void ResetCache();

    // ---- platform-SDK login ----
    void OnLoginUIShow();
    void LoginWithSDK();
    void OnSDKLoginComplete(bool success, const KrelData& msgData);
    void SDKAccountVerify();
    void OnSDKLoginRetryClick();
    void Logout();
    void SwitchAccount();
    // The player's base information arrived: its creation time goes to the SDK layer.
    void OnPlayerLogin(const Packet::PlayerBaseInfoSync& packet);
    void OnRoleCreate(uint64_t Id, const std::string& NickName, uint64_t CreateTime);

    // ---- custom preloads ----
    void SetPreloadState(const std::string& preloadName, bool state);
    void CustomPreloadPrefab(const std::string& name, std::function<void(engine::Object*)> callback);
    void CheckPreloadCustomOK();

    // ---- script-facing operations ----
    void OnBtnAccountLoginClick(int32_t serverId, const std::string& account, const std::string& password);
    void OnBtnGameLogin(int32_t serverId);
    void OnBtnActivationCodeClick(const std::string& activationCode);
    void OnBtnQuitQueueClick();
    bool IsInternalMode() const;
    std::vector<Game> GetServerList() const;
    void SetLanguageStringGroup(std::shared_ptr<Language::LanguageStringGroup> obj);
    void SetLoginUIInitialized(bool initialized);
    void CloseStartUpUI();
    void ShowLoginServerNotice(bool isManual);
    bool CheckLoginServerNoticeExist() const;

    // The controller's own log lines carry its prefix.
    static void OutLog(const std::string& text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void RegisterComponent();
    static void ResetForTests();

private:
    static void SetPanelState(UIResUpdateStateEnum state);
    double SecondsSinceStart() const;

    // The unload block of one road: taken while its scene load or a wait runs.
    void BlockUnload(int32_t gen);
    void ReleaseUnload(int32_t gen);
    // One wait of the logout break: true when the road of `gen` goes on.
    bool StillCurrent(int32_t gen);

    engine::Routine StartStep1();
    // The script host made a piece per frame while the start waits on the network.
    engine::Routine PrepareScriptHost();
    engine::Routine LoadLoginScene(int32_t gen);
    engine::Routine StartStep2();
    engine::Routine StartStep3();
    engine::Routine StartStep4(int32_t gen);
    engine::Routine Step5Preloads(int32_t gen);
    engine::Routine WaitPreloadOK(int32_t gen);
    // The entry script did not load or run: bundles it read that changed on disk go back to the download
    // list, and the failed-load box's OK goes back through the content check.
    void OnScriptEntryFailed(int32_t gen);
    engine::Routine WaitToGameManagerInitialized(int32_t gen);
    engine::Routine WaitToLoginUIInitialized(int32_t gen);
    engine::Routine HostReset(std::function<void()> endCallback, std::function<void()> processCallback);
    engine::Routine ShowSpinnerThenLogin();
    engine::Routine CloseRolesSync();
    void Restart();
    void TryRemove(engine::Ref<engine::GameObject>& obj, const char* what);
    engine::GameObject* InstantiateUnderSelf(engine::Object* prefab);
    void ReadSceneFields();

    // The road holding the unload block and how many of its routines hold it.
    int32_t blockGeneration_ = 0;
    int32_t blockers_ = 0;
    std::unique_ptr<LuaHostPrep> hostPrep_;
};

// Static hooks of the end of start-up; nothing in the client calls them.
class StartUpFinished {
public:
    static void OnStartUpFinished() {}
    // "EventImplement.ReloginFail".OnFail(flag); throws std::runtime_error
    // when the table is missing.
    static void Relogin_ReloginVerifyFail(int32_t flag);
};

}  // namespace KrelGame::StartUp
