#include "client/startup/StartUpController.h"

#include <algorithm>
#include <cmath>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/AssetEncryption.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/TextFinder.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "packet/player.pb.h"

namespace KrelGame::StartUp {

namespace {
StartUpUIManager& UI() { return StartUpUIManager::Instance(); }
}  // namespace

std::string StartUpController::DebugFilePath() const {
    return Tovrel::Util::DataPath() + VersionLocationAndUpdate::GetLocatedGroup() + "/" + debugFileName;
}

void StartUpController::Awake() {
    _instance = this;
    Language::TextFinder::Inst();
    engine::DontDestroyOnLoad(gameObject());
    DeviceRating::UpdateMemory();
}

void StartUpController::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void StartUpController::ResetForTests() {
    if (_instance) engine::DestroyImmediate(_instance->gameObject());
    _instance = nullptr;
    debugFileName = "debug.json";
}

void StartUpController::SetPanelState(UIResUpdateStateEnum state) { UI().ChangeResUpdateUIState(state); }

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

// ---- steps 3 to 5 ----

void StartUpController::OnBundleNeedUpdate(const std::string& url) { UI().ShowBundleNeedUpdateMessageBox(url); }

bool StartUpController::CheckIsServerMaintenanceDuring() {
    if (Tovrel::Util::IsDebugMode()) {
        engine::Log::Info("<color=#FF0000>Debug模式，跳过服务器维护</color>");
        return false;
    }
    const auto notices = NoticeConfig::GetNoticeByType(NoticeInfoType::CloseServerNotice);
    return std::any_of(notices.begin(), notices.end(), [](const ClientNoticeInfo& n) { return n.show; });
}

void StartUpController::OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack) {
    need_download_update = true;
    engine::Log::Info(engine::Format("OnAssetsNeedUpdate,size:{0}", size));
    // Without the group's debug record the default limit applies.
    const DebugConfig* debug = DebugConfig::Instance();
    const int64_t limitMb = debug ? debug->max_mb_download_silently : 10;
    if (size > limitMb * 1048576) {
        m_ToPectValue = 0;
        SetProcessBarValue(GetCurrentProcessBarValue());
        UI().ShowAssetsNeedUpdateMessageBox(size, [this, size, callBack] {
            SetPanelState(UIResUpdateStateEnum::ResUpdating);
            SetProcessBarValue(0);
            UI().SetResUpdateInfo(0, 0, size);
            if (callBack) callBack();
        });
        return;
    }
    SetPanelState(UIResUpdateStateEnum::DownloadSliently);
    if (callBack) callBack();
}

void StartUpController::OnAssetsUpdate(int32_t, float progress, float downloadSpeed, int64_t nowSize,
                                       int64_t totalSize) {
    if (UI().GetResUpdateUIState() == UIResUpdateStateEnum::DownloadSliently) return;
    SetProcessBarValue(progress);
    UI().SetResUpdateInfo(downloadSpeed, nowSize, totalSize);
}

void StartUpController::OnAssetsUpdateEnd(int32_t) {
    SetProcessBarValue(0);
    SetPanelState(UIResUpdateStateEnum::LoadResource);
    AssetBundleModule::DownloadErrorEntityManager::Instance().Clear();
}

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
        if (auto updater = AssetBundleModule::AssetBundleManager::updater) updater->Stop();
        StartUpModule::ClearCache([] {
            AssetBundleModule::DownloadStepCacheManager::Reset();
            Tovrel::GameManager::m_bOnClearCache = false;
        });
        StartUpUIManager::CloseBox();
    };
    StartUpUIManager::ShowNativeBox(std::move(box));
}

void StartUpController::OnPlayerLogin(const Packet::PlayerBaseInfoSync& packet) {
    SDKManager::Instance()->OnPlayerLogin(packet.createtime());
}

// ---- SDK login reply (least form; the controller's SDK login glue completes it) ----

void StartUpController::OnSDKLoginComplete(bool, const KrelData&) {}

}  // namespace KrelGame::StartUp
