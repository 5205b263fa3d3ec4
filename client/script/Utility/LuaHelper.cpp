/*
 * A flat set of functions that forward to the client's managers, network data, content loading,
 * message boxes and platform SDK. They keep no state of their own: managers are looked up on each
 * call, by key through AppFacade or by their own instance accessors, and timers are reached
 * through the game manager. Results are reduced to simple forms such as byte strings, JSON text
 * and doubles. Failure handling differs by function: some throw, others log and return an empty or
 * null value.
 */
#include "client/script/Utility/LuaHelper.h"

#include <qrencode.h>

#include <cxxabi.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Model/ShowCharacterModel.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/net/login/Step7/LoginKeyExchange.h"
#include "client/net/netproto/ServerTime.h"
#include "client/net/netutil/DownloadManager.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Guild/GameGuildSceneControl.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Timer/ScriptTimer.h"
#include "client/script/Utility/HelperSettings.h"
#include "client/script/Utility/WordFilter.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/WaitOperation.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Handheld.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/ComponentRegistry.h"

namespace Tovrel {

namespace {

// __cxa_demangle allocates the name with malloc, hence std::free, which also accepts the null left
// by a failure. In that case the raw type name is used.
std::string Demangled(const std::type_index& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Types built apart from the main script module: start-up, network and content.
bool OutsideMainModule(const std::type_index& type) {
    // The prefixes end in "::", so they match whole namespaces: "KrelGame::Network::Player" is
    // outside, while a type directly in KrelGame is not.
    const std::string name = Demangled(type);
    for (std::string_view prefix : {"KrelGame::StartUp::", "KrelGame::Network::", "KrelGame::Resource::",
                                    "KrelGame::AssetBundleModule::", "KrelGame::Utilities::", "PackageCustomSystem::"})
        if (name.starts_with(prefix)) return true;
    return false;
}

template <class T>
T* Facade(const char* key) {
    return AppFacade::Instance().GetManager<T>(key);
}

// Throws instead of returning null, so callers can use the timer at once. The dynamic_cast yields
// null both for a missing module and for one that is not a ScriptTimer, and both end in the same
// error.
ScriptTimer* Timer(const char* name) {
    GameManager* gm = LuaHelper::GetGameManager();
    if (!gm) throw std::runtime_error("[LuaHelper]no game manager is registered");
    auto* timer = dynamic_cast<ScriptTimer*>(gm->GetGameModule(name));
    if (!timer) throw std::runtime_error(std::string("[LuaHelper]the game manager has no ") + name);
    return timer;
}

// The package customisation's public properties, by name.
constexpr std::string_view kPkgCustomProperties[] = {
    "ReviewLoadingImgName", "ResLogoImgName", "LoginLogoImgName", "SplashTime", "ShowPolicyText",
    "LoginPrivacyPolicyText", "GotoPolicyWebsite", "IsReadLocalServerJson", "ReadLocalServerJsonLimitTime",
    "IsShowAgeTips", "AgeTipsTitle", "AgeTipsPos", "AgeTipsIconName", "HealthBulletinText0", "HealthBulletinText1",
    "HealthBulletinText2", "ContentImageIcon", "ContentImagePos", "ReviewContentImageIcon", "IsCloseCDK",
    "IsChangeLoadingTxt", "ReviewFuncLimitTime", "IsShowIcpContent", "IcpContent", "IsShowPublishNumber",
    "PublishNumberContent", "IsShowSettingPrivacyPolicy", "PrivacyPolicyURL", "UserPolicyURL", "AgeTipsInfo",
    "PackageCfgLoadComplete", "SplashCopyRight"};

}  // namespace

// ---- managers and singletons

std::optional<std::string> LuaHelper::GetType(const std::string& classname) {
    // An unknown class and one from an excluded namespace both give no value, so the caller cannot
    // tell them apart.
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find(classname);
    if (!type || OutsideMainModule(type->type)) return std::nullopt;
    return type->name;
}

PanelManager* LuaHelper::GetPanelManager() { return PanelManager::GetInst(nullptr); }
KrelGame::Resource::ResourceModuleHelper* LuaHelper::GetResManager() {
    return KrelGame::Resource::ResourceModuleHelper::GetInst();
}
// The key is "AudioMgr", unlike the three getters below, whose keys equal their class names.
AudioManager* LuaHelper::GetAudioManager() { return Facade<AudioManager>("AudioMgr"); }
GameManager* LuaHelper::GetGameManager() { return Facade<GameManager>("GameManager"); }
LuaManager* LuaHelper::GetLuaManager() { return Facade<LuaManager>("LuaManager"); }
DownloadManager* LuaHelper::GetDownloadManager() { return Facade<DownloadManager>("DownloadManager"); }
KrelGame::Network::LuaPlayer* LuaHelper::GetMe() { return KrelGame::Network::Player::Self()->GetLua(); }
KrelGame::Network::LuaGuild* LuaHelper::GetMyGuild() { return KrelGame::Network::Guild::Self()->GetLua(); }
GameTownShaderControl* LuaHelper::GetGameTownShaderControl() { return GameTownShaderControl::m_instance.Get(); }
GameGuildSceneControl* LuaHelper::GetGuildSceneControl() { return GameGuildSceneControl::m_instance.Get(); }
UI_FadeInOut_Manager* LuaHelper::GetFadeInOutControl() { return UI_FadeInOut_Manager::GetInst(); }
UI_Waiting_Panel_Manager* LuaHelper::GetNetConnectingControl() { return UI_Waiting_Panel_Manager::GetInstance(); }
DialogueMgr* LuaHelper::GetDialogueMgr() { return DialogueMgr::GetInst(); }
ShowCharacterModel* LuaHelper::GetShowCharacterModel() { return ShowCharacterModel::GetInst(); }

// ---- passing data to a Lua function

void LuaHelper::OnCallLuaFunc(const std::optional<std::string>& data, const engine::lua::LuaFunction& func) {
    // A missing buffer throws, but an empty one is passed on. The view carries its length, so the
    // data may contain zero bytes.
    if (!data) throw std::invalid_argument("OnCallLuaFunc needs a byte buffer");
    if (func) func.Call(std::string_view(*data));
    // Written even when func is empty, but not when the call throws.
    engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data->size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const engine::lua::LuaFunction& func) {
    if (func) func.Call(std::string_view(data));
}

// ---- server, notices and content

std::string LuaHelper::GetServerNameByID(int32_t id) {
    return KrelGame::StartUp::VersionLocationAndUpdate::GetServerNameByID(id);
}

// Every std::exception raised here is logged and turned into "", which looks the same to the
// caller as an empty file. Binary mode keeps the line endings as stored.
std::string LuaHelper::GetServerDebugFileContent() {
    try {
        auto* host = KrelGame::StartUp::StartUpController::Instance();
        if (!host) throw std::runtime_error("[LuaHelper]no start-up controller");
        const std::string path = host->DebugFilePath();
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("[LuaHelper]cannot read " + path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        return "";
    }
}

std::string LuaHelper::GetNoticeContent() { return KrelGame::StartUp::NoticeConfig::SourceInfoStr(); }

std::string LuaHelper::GetServerNoticeInfo(int32_t noticeType) {
    using KrelGame::StartUp::NoticeInfoType;
    // An out-of-range type gives an object, "{}", while a valid type without notices gives an
    // empty array, "[]". The check also precedes the cast to the enum.
    if (noticeType < 1 || noticeType > 5) return "{}";
    // Members in the record's order, indented as the shared JSON helper writes.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& n : KrelGame::StartUp::NoticeConfig::GetNoticeByType(NoticeInfoType(noticeType))) {
        nlohmann::ordered_json o;
        o["show"] = n.show;
        o["title"] = n.title;
        o["content"] = n.content;
        o["btn_text"] = n.btn_text;
        o["tab_text"] = n.tab_text;
        o["url"] = n.url;
        list.push_back(std::move(o));
    }
    return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// No value means the load failed; an empty file gives an empty string. The string is only a byte
// container here and need not hold text.
std::optional<std::string> LuaHelper::LoadFile(const std::string& name, const std::string& ext) {
    auto bytes = KrelGame::Resource::ResourceModule::LoadConfigBytes(name, ext);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Whatever std::exception the decoder raises, the caller sees one kind, invalid_argument with a
// fixed message.
std::string LuaHelper::DecodeBase64(const std::string& text) {
    try {
        return KrelGame::StartUp::Login::LoginKeyExchange::Base64Decode(text);
    } catch (const std::exception&) {
        throw std::invalid_argument("DecodeBase64: the text is not Base64");
    }
}

// Also false while no loader exists, so false does not prove that loading has finished.
bool LuaHelper::IsLoadingAB() {
    const auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    return loader && loader->IsLoadingAB();
}

bool LuaHelper::IsDownloadingAB(bool isSpecify) {
    const auto& updater = KrelGame::AssetBundleModule::AssetBundleManager::updater;
    return updater && updater->IsDownloadingAB(isSpecify);
}

// ---- server clock and script timers

uint64_t LuaHelper::GetTickCount() { return KrelGame::Network::ServerTime::GetCurTime(); }
// Integer division drops the remainder: a clock value of 1999 gives 1. GetTickCount returns the
// same clock undivided.
uint64_t LuaHelper::GetCurTime() { return KrelGame::Network::ServerTime::GetCurTime() / 1000; }
uint64_t LuaHelper::GetCurLocalTime() { return KrelGame::Network::ServerTime::GetCurLocalTime() / 1000; }

// The delay counts logic frames: at frame 100 a delay of 20 registers point 120, and the callback
// later receives 120.0. Two calls that land on the same frame share one point and so one callback.
// The returned double identifies the point to the script, and a non-negative 32-bit point fits in
// it exactly.
double LuaHelper::RegisterNormalTimePoint(int32_t delay) {
    ScriptTimer* timer = Timer("NormalScriptTimer");
    // Timer has already thrown if there is no game manager, so the result needs no null check.
    // Adding as uint32_t avoids signed overflow, which is undefined.
    const int32_t point = int32_t(uint32_t(GetGameManager()->GetLogicFrame()) + uint32_t(delay));
    return double(timer->Register(uint64_t(int64_t(point))));
}

// Works as RegisterNormalTimePoint does, but on the battle frame count. The callback gets true as
// its second argument for these points, so equal numbers from the two timers can be told apart.
double LuaHelper::RegisterScalableTimePoint(int32_t delay) {
    ScriptTimer* timer = Timer("ScalableScriptTimer");
    const int32_t point = int32_t(uint32_t(GetGameManager()->GetBattleLogicFrame()) + uint32_t(delay));
    return double(timer->Register(uint64_t(int64_t(point))));
}

// One callback serves both timers, and a new one replaces the old. Points that fall due while none
// is set stay registered and are reported once one arrives.
void LuaHelper::RegesiterTimerCallBack(std::function<void(double, bool)> callback) {
    ScriptTimer::RegisterOnTimeCallback(std::move(callback));
}

// ---- waiting spinner, keyed waits and message boxes

void LuaHelper::SetReconnectSilentModel(bool silent) {
    UI_Waiting_Panel_Manager::GetInstance()->SetSilentMode(silent);
    engine::Log::Info(engine::Format("设置重连静默模式{0}", silent));
}

void LuaHelper::SetReconnectForceSilentModel(bool silent) {
    UI_Waiting_Panel_Manager::GetInstance()->SetForceSilentMode(silent);
}

// waitType is cast without a range check, so it must be the number of a FloatType member.
int32_t LuaHelper::CreateWaitOperation(const std::string& opKey, int32_t waitType, float time,
                                       std::function<void()> timeOutAction) {
    return WaitOperation::CreateWaitOperation(opKey, FloatType(waitType), time, std::move(timeOutAction));
}

void LuaHelper::CloseWaitOperation(int32_t key) { WaitOperation::CloseWaitOperation(key); }

namespace {
// The button's function, then the box closes: it never closes by itself.
UI_MessageBox_Info::Callback ThenClose(std::function<void()> fn) {
    // The function is moved into the closure because the button is pressed after this call has
    // returned. An empty function still closes the box; one that throws skips CloseUI.
    return [fn = std::move(fn)] {
        if (fn) fn();
        UI_MessageBox_Manager::GetInst()->CloseUI();
    };
}
}  // namespace

void LuaHelper::ShowMessageBoxOK(const std::string& hint, std::function<void()> okFunc) {
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK("", hint, ThenClose(std::move(okFunc)), "", "", false, true,
                                                        true);
}

void LuaHelper::ShowMessageBox_OKCancel(const std::string& hint, std::function<void()> okFunc,
                                        std::function<void()> cancelFunc, const std::string& okBtnText,
                                        const std::string& cancelBtnText) {
    // Both buttons go through ThenClose, so Cancel closes the box even when no cancelFunc is
    // given.
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel("", hint, ThenClose(std::move(okFunc)),
                                                              ThenClose(std::move(cancelFunc)), nullptr, nullptr, true,
                                                              okBtnText, cancelBtnText, false, true, true);
}

// ---- platform SDK and statistics

void LuaHelper::PayItem(const std::string& itemData, engine::lua::LuaFunction payCallback) {
    SDKManager::Instance()->Pay(itemData, std::move(payCallback));
}

void LuaHelper::GiftIcon(engine::lua::LuaFunction callback) {
    // The old function is disposed only if it differs from the new one, so registering the same
    // function twice does not dispose it. The comparison must come before the move, which takes
    // the content out of callback.
    if (SDKManager::giftIconCallback && !(SDKManager::giftIconCallback == callback)) SDKManager::giftIconCallback.Dispose();
    SDKManager::giftIconCallback = std::move(callback);
}

void LuaHelper::GiftRed(engine::lua::LuaFunction callback) {
    // Follows the same replace rule as GiftIcon, for a separate callback slot.
    if (SDKManager::giftRedCallback && !(SDKManager::giftRedCallback == callback)) SDKManager::giftRedCallback.Dispose();
    SDKManager::giftRedCallback = std::move(callback);
}

// The number is the SDK's group channel, not an operating system code.
int32_t LuaHelper::GetPlatform() { return SDKManager::Instance()->GetGroupChannel(); }

std::string LuaHelper::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return SDKManager::Instance()->DoAnyFunction(funcName, paramData);
}

void LuaHelper::SetStatisticsPlugin(const std::string& actionName, const std::string& data) {
    SDKManager::Instance()->CallPlugin("STATISTICS", actionName, data);
    engine::Log::Info(
        engine::Format("【SDK】统计 StatisticsPlugin actionName : {0} , data : {1} ", actionName, data));
}

void LuaHelper::SetReviewStatisticsPlugin(const std::string& typeName, const std::string& info) {
    // Logged before the mode check, so the line appears outside review mode too, although nothing
    // is uploaded then.
    engine::Log::Info(
        engine::Format("【 review SDK】统计 StatisticsPlugin actionName : {0} , data : {1} ", typeName, info));
    if (!IsReviewMode()) return;
    using T = SDKManager::UploadType;
    const T type = SDKManager::GetUploadTypeByString(typeName);
    // Only the review types listed here are uploaded; another type name ends without an error,
    // leaving the log line as its only trace.
    switch (type) {
        case T::ReviewClickEnter:
        case T::ReviewEnterMainHud:
        case T::ReviewEnterPage:
        case T::ReviewPayItem:
        case T::ReviewCallSDKSucc:
        case T::ReviewCallSDKFail:
            SDKManager::Instance()->ReviewUpload(type, info, true);
            break;
        default:
            break;
    }
}

void LuaHelper::CallUpLoadGameInfo(const std::string& key, const std::string& info) {
    engine::Log::Info(engine::Format("【游戏上报】 Key : {0} , info : {1} ", key, info));
    using T = SDKManager::UploadType;
    const T type = SDKManager::GetUploadTypeByString(key);
    // Unlisted types return before info is parsed, so malformed JSON throws only for the six types
    // above the default.
    switch (type) {
        case T::ExitGame:
        case T::SelectServer:
        case T::PlayerChangeName:
        case T::PassWorldMap:
        case T::GuildOperation:
        case T::FriendOperation:
            break;
        default:
            return;
    }
    // Empty info is sent as a null pointer, whereas "{}" is sent as a pointer to an empty object.
    if (info.empty()) {
        SDKManager::Instance()->UpLoadGameInfo(type, nullptr);
        return;
    }
    // Parsing without exceptions lets broken syntax and a valid non-object such as "[1]" end in
    // the same invalid_argument.
    nlohmann::json data = nlohmann::json::parse(info, nullptr, false);
    if (data.is_discarded() || !data.is_object())
        throw std::invalid_argument("CallUpLoadGameInfo: info is not a JSON object");
    // data is a local, so the pointer is valid only for the duration of this call.
    SDKManager::Instance()->UpLoadGameInfo(type, &data);
}

// The answer rests only on the Android Bluetooth connect permission. CheckPermission replies with
// text, and anything other than exactly "true" counts as no.
bool LuaHelper::CheckIsOpenGMESDK() {
    return KrelSDK::Inst().CheckPermission("android.permission.BLUETOOTH_CONNECT") == "true";
}

// ---- review mode and package customisation

bool LuaHelper::IsReviewMode() {
    std::string variant = KrelGame::Resource::ResourceModule::GetConfigVariantName();
    // A case-sensitive substring test: "cn_review_2" and "base_sp" both match, and so does "_sp"
    // in the middle of a name.
    return !variant.empty() && (variant.find("review") != std::string::npos || variant.find("_sp") != std::string::npos);
}

// Checks whether a property of that name exists, not whether it has a value. The names are
// compared exactly against the hand-kept list, so a new property has to be added there to be
// found. Without a loaded configuration every key gives false.
bool LuaHelper::CheckPkgCustomCfgField(const std::string& key) {
    if (!PackageCustomSystem::PackageCustomCfgMgr::m_ConfigMgr() || key.empty()) return false;
    for (std::string_view name : kPkgCustomProperties)
        if (name == key) return true;
    return false;
}

bool LuaHelper::CheckIsCloseCDK() {
    auto* cfg = PackageCustomSystem::PackageCustomCfgMgr::m_ConfigMgr();
    // The time condition is consulted only when the configuration exists and its flag is on; all
    // three must hold.
    return cfg && cfg->IsCloseCDK() && cfg->CheckReviewFuncTime();
}

// With no configuration or an empty icon name, this returns without calling result, so a caller
// must not depend on being called back. Otherwise result is handed to TrySetImage.
void LuaHelper::SetPkgContentImageIcon(engine::Image* img, std::function<void(bool)> result) {
    auto* cfg = PackageCustomSystem::PackageCustomCfgMgr::m_ConfigMgr();
    if (!cfg) return;
    const std::string name = cfg->CheckIsReadLoadServerJson() ? cfg->ReviewContentImageIcon() : cfg->ContentImageIcon();
    if (name.empty()) return;
    cfg->TrySetImage(img, name, std::move(result));
}

std::string LuaHelper::GetPkgContentImagePos() {
    auto* cfg = PackageCustomSystem::PackageCustomCfgMgr::m_ConfigMgr();
    // No configuration and an empty position look the same to the caller.
    return cfg ? cfg->ContentImagePos() : "";
}

// ---- text and language

bool LuaHelper::HasFilterWord(const std::string& text) { return WordFilter::Instance()->HasFilterWord(text); }

std::string LuaHelper::FilterWord(const std::string& text, char mask) { return WordFilter::Instance()->Filter(text, mask); }

// Both tests must find nothing: a name with characters that HasNontext reports is refused before
// the word list is consulted.
bool LuaHelper::IsValidName(const std::string& text) {
    WordFilter* filter = WordFilter::Instance();
    if (filter->HasNontext(text)) return false;
    return !filter->HasFilterWord(text);
}

std::string LuaHelper::GetSystemLanguageName() {
    return engine::SystemLanguageName(engine::Application::systemLanguage());
}

// ---- device and media

void LuaHelper::DeviceVibrate() { engine::Handheld::Vibrate(); }

// Works in two scaling steps: the code is first drawn on a qrSize square, then resampled to a
// texture whose side is qrSize times qrRatio. Null means that the arguments were refused or that
// encoding failed, and each case is logged.
std::shared_ptr<engine::Texture2D> LuaHelper::Url2Pixels32(const std::string& url, int32_t qrSize, float qrRatio) {
    // If the home page is empty as well, the text stays empty and is refused after the encoding
    // call.
    const std::string text = url.empty() ? HelperSettings::HomePageUrl() : url;
    // Written as !(qrRatio > 0) because NaN fails every comparison, so qrRatio <= 0 would let it
    // through. isfinite then rejects infinity.
    if (qrSize <= 0 || !(qrRatio > 0) || !std::isfinite(qrRatio)) {
        engine::Log::Error("[LuaHelper]Url2Pixels32 needs a positive size and ratio");
        return nullptr;
    }
    // 256 with a ratio of 1.5 gives 384. The product stays a double until the range is checked, as
    // converting an oversized value to int is undefined.
    const double side = std::floor(double(qrSize) * double(qrRatio));
    // Bounded: a texture side beyond this is no QR code anyone shows.
    if (side < 1 || side > 2048) {
        engine::Log::Error("[LuaHelper]Url2Pixels32 size out of range: " + std::to_string(side));
        return nullptr;
    }
    // Version 0 lets libqrencode choose the smallest symbol that fits, and level L is the lowest
    // error correction. The unique_ptr frees the code on each return path.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_L), QRcode_free);
    if (!code || text.empty()) {
        engine::Log::Error("[LuaHelper]Url2Pixels32 cannot encode the text");
        return nullptr;
    }
    const int modules = code->width;
    // The code drawn on qrSize x qrSize pixels, row 0 at the top.
    std::vector<uint8_t> dark(size_t(qrSize) * size_t(qrSize));
    for (int r = 0; r < qrSize; ++r)
        for (int c = 0; c < qrSize; ++c) {
            // Maps a pixel to its module, multiplying before dividing so the fraction is not lost
            // early: with 21 modules on 210 pixels, row 25 gives 25 * 21 / 210 = 2. The 64-bit
            // product avoids overflow.
            const int mr = int(int64_t(r) * modules / qrSize), mc = int(int64_t(c) * modules / qrSize);
            // In libqrencode's data the lowest bit of a module's byte says whether it is black;
            // the other bits carry further information and must be masked off.
            dark[size_t(qrSize) * size_t(r) + size_t(c)] = code->data[mr * modules + mc] & 1;
        }
    const int w = int(side);
    auto texture = std::make_shared<engine::Texture2D>(w, w);
    // The distance in source pixels between neighbouring texture pixels. A ratio of 2 gives 0.5,
    // so texture rows 4 and 5 both read source row 2.
    const double step = 1.0 / double(qrRatio);
    for (int i = 0; i < w; ++i) {
        // The min keeps a rounding error in step from reaching past the last source row.
        const int row = std::min(qrSize - 1, int(std::floor(i * step)));
        for (int j = 0; j < w; ++j) {
            const int col = std::min(qrSize - 1, int(std::floor(j * step)));
            // Dark modules become black and light ones white, both opaque.
            const uint8_t v = dark[size_t(qrSize) * size_t(row) + size_t(col)] ? 0 : 255;
            // Texture rows count from the bottom: the code's top row goes last.
            texture->SetPixel(j, w - 1 - i, engine::Color32{v, v, v, 255});
        }
    }
    texture->Apply();
    return texture;
}

engine::VertexGradient LuaHelper::GetColorGradientByFourColor(engine::Color topLeft, engine::Color topRight,
                                                              engine::Color bottomLeft, engine::Color bottomRight) {
    return engine::VertexGradient(topLeft, topRight, bottomLeft, bottomRight);
}

// ---- debugging

void LuaHelper::LuaTraceback() {
    // The traceback is taken by Lua itself, so it shows the script stack rather than the native
    // one. Without a Lua manager nothing happens.
    if (LuaManager* lua = GetLuaManager()) lua->DoString("Debug.LogError(debug.traceback())");
}

}  // namespace Tovrel
