/*
 * Routes start-up and login output along a few paths: a panel that it creates and then drives
 * through one Ref, message boxes sent to UI_MessageBox_Manager, and named commands sent to Lua.
 * The panel forwarders do nothing while uiResUpdateCtrl is empty, so they can be called before
 * ShowResUpdateUI has delivered the panel or after CloseResUpdateUI. The two general message boxes
 * choose native or Lua display by message kind, and Lua gets a command in both cases. Native
 * requests pass through ShowNativeBox, which records them before display.
 */
#include "client/startup/UI/StartUpUIManager.h"

#include <exception>
#include <memory>

#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaDelegate.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"

namespace KrelGame::StartUp {

namespace {

std::string BundleText(int32_t index) { return Language::LanguageModule::Instance().GetBundleString(index); }

// A bundle text with its arguments; shown unformatted (after an error line)
// when its format does not fit them.
template <class... A>
std::string FormatBundle(int32_t index, const A&... args) {
    // Read before the try so that the catch can return the same text.
    const std::string text = BundleText(index);
    try {
        return engine::Format(text, args...);
    } catch (const std::exception& e) {
        engine::Log::Error("[StartUpUIManager]Bundle String " + std::to_string(index) + " 格式错误:" + e.what());
        return text;
    }
}

// Used for log lines; the scripts get the real bool.
std::string Flag(bool value) { return value ? "True" : "False"; }

// The owning pointer lives in a function static; _instance is a raw alias of it and has to be set
// and cleared along with it.
std::shared_ptr<StartUpUIManager>& Holder() {
    static std::shared_ptr<StartUpUIManager> holder;
    return holder;
}

}  // namespace

StartUpUIManager& StartUpUIManager::Instance() {
    auto& holder = Holder();
    if (!holder) {
        holder = std::make_shared<StartUpUIManager>();
        _instance = holder.get();
    }
    // Runs on every call, not just the first. The key is a hash of the object's address cut to 32
    // bits, so it stays the same for as long as this manager lives.
    Resource::AsyncHandler::Add(static_cast<int32_t>(std::hash<const void*>{}(holder.get())), holder);
    return *holder;
}

// Owner and alias are cleared together, otherwise _instance could point at a destroyed manager.
// The box records are statics that outlive the object, so they are emptied by hand.
void StartUpUIManager::ResetForTests() {
    Holder().reset();
    _instance = nullptr;
    nativeBoxes.clear();
    nativeBoxCloses = 0;
    UIResUpdateCtrl::SetShowMode(false);
}

// ---- resource-update panel ----

void StartUpUIManager::ShowResUpdateUI(std::function<void(UIResUpdateCtrl*)> initCallback) {
    if (uiResUpdateCtrl) return;
    UIResUpdateCtrl::SetShowMode(false);
    // The component type is registered before the panel is created, since the callback looks it up
    // with GetComponent.
    UIResUpdateCtrl::RegisterComponent();
    Tovrel::PanelManager::CreatePanel(
        UIResUpdateCtrl::kTemplatePath,
        [this, initCallback = std::move(initCallback)](engine::GameObject* panel) {
            UIResUpdateCtrl* ctrl = panel ? panel->GetComponent<UIResUpdateCtrl>() : nullptr;
            if (!ctrl) {
                engine::Log::Error(std::string("[StartUpUIManager]界面模板缺少UIResUpdateCtrl:") +
                                   UIResUpdateCtrl::kTemplatePath);
                return;
            }
            // Stored before initCallback runs, so the callback can already use this manager's
            // forwarders. A null panel, or one without the component, has ended above with a log
            // line and without calling initCallback.
            uiResUpdateCtrl = ctrl;
            ctrl->SetButtonRestCacheIsShow(true);
            if (initCallback) initCallback(ctrl);
        },
        true);
}

void StartUpUIManager::CloseResUpdateUI() {
    if (!uiResUpdateCtrl) return;
    // The Ref is still needed to reach the game object, so it is cleared after the close call.
    // Once it is empty, a later ShowResUpdateUI creates a new panel.
    Tovrel::PanelManager::ClosePanelUI(uiResUpdateCtrl->gameObject(), true);
    uiResUpdateCtrl = nullptr;
}

void StartUpUIManager::CloseStartUpUI() {
    CloseResUpdateUI();
    ShowLoginUI(false);
}

UIResUpdateStateEnum StartUpUIManager::GetResUpdateUIState() const {
    return uiResUpdateCtrl ? uiResUpdateCtrl->uiState : UIResUpdateStateEnum::None;
}

void StartUpUIManager::ChangeResUpdateUIState(UIResUpdateStateEnum state) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->ChangeState(state);
}

void StartUpUIManager::SetResUpdateReviewMode(bool isReview) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->SetReviewMode(isReview);
}

void StartUpUIManager::SetButtonRestCacheIsShow(bool isShow) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->SetButtonRestCacheIsShow(isShow);
}

void StartUpUIManager::StartResUpdateProcessBarTween(float from, float to, float duaration, bool isInfiniteMode,
                                                     float infiniteModeHalfLife) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->StartProcessBarTween(from, to, duaration, isInfiniteMode, infiniteModeHalfLife);
}

void StartUpUIManager::PauseResUpdateVideo(bool isPause) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->PauseVideo(isPause);
}

void StartUpUIManager::SetResUpdateProcessBarValue(float value) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->SetProcessBarValue(value);
}

float StartUpUIManager::GetResUpdateProcessBarValue() const {
    // Passing false reads the bar without advancing a running tween. With no panel the answer is
    // 1.0, so a caller waiting for a full bar sees it as done.
    return uiResUpdateCtrl ? uiResUpdateCtrl->GetProcessBarValue(false) : 1.0f;
}

void StartUpUIManager::SetResUpdateInfo(float downloadSpeed, int64_t nowSize, int64_t totalSize) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->SetInfo(downloadSpeed, nowSize, totalSize);
}

void StartUpUIManager::SetVideoVolume(float volume) {
    if (uiResUpdateCtrl) uiResUpdateCtrl->SetVideoVolume(0, volume);
}

// ---- boxes ----

std::string StartUpUIManager::parseMessageType(MessageType msgType, int32_t errCode) {
    // The number is for kinds that no case names: they leave the switch and reach the range test
    // at the end.
    const int32_t kind = static_cast<int32_t>(msgType);
    switch (msgType) {
        case MessageType::None:
        case MessageType::Unknown: return BundleText(38);
        case MessageType::NetworkError:
            // The download range includes both ends and is tested first. Texts 37 and 36 take the
            // code as an argument; for other codes text 35 is shown without it.
            if (errCode >= StartUpErrorCode::DOWNLOAD_PACKAGE_CONFIG_FAIL &&
                errCode <= StartUpErrorCode::DOWNLOAD_FILE_LIST_FAIL)
                return FormatBundle(37, errCode);
            if (errCode == 10501 || errCode == 10502) return FormatBundle(36, errCode);
            return BundleText(35);
        case MessageType::NetNotReachable: return BundleText(1);
        case MessageType::VerifyErrorGameReverify: return BundleText(39);
        case MessageType::VerifyErrorGameRelogin:
        case MessageType::CreateRoleErrorNameIllegal:
        case MessageType::CreateRoleErrorNameDuplicate:
        case MessageType::CreateRoleErrorServerFull: return engine::Format("未知错误:{0}", MessageTypeName(msgType));
        default: break;
    }
    // All three ranges include their ends and share text 40. A kind of 30 that matched no case
    // would give "未知错误:30", so an unlisted kind still has a body.
    if ((kind >= 5 && kind <= 9) || (kind >= 12 && kind <= 17) || (kind >= 21 && kind <= 26)) return BundleText(40);
    return engine::Format("未知错误:{0}", kind);
}

void StartUpUIManager::ShowNativeBox(NativeBox box) {
    // The record takes a copy and the original is then moved on, so the push has to come first.
    // The 65th request drops the oldest entry. Recorded copies keep their callbacks, and whatever
    // those capture, alive.
    nativeBoxes.push_back(box);
    if (nativeBoxes.size() > 64) nativeBoxes.erase(nativeBoxes.begin());
    NativeBoxSink(std::move(box));
}

void StartUpUIManager::NativeBoxSink(NativeBox box) {
    // Several neighbouring arguments share a type, such as the four callbacks and the three
    // trailing bools, so a swapped pair would still compile. The callbacks can be moved because
    // the box was taken by value and is not read again.
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel(
        box.title, box.desc, std::move(box.ok), std::move(box.cancel), std::move(box.close), std::move(box.bg),
        box.isShowCancel, box.okBtnText, box.cancelBtnText, box.isShowOkBtnIcon, box.needUnique, box.isPush);
}

void StartUpUIManager::CloseBox() {
    ++nativeBoxCloses;
    UI_MessageBox_Manager::GetInst()->CloseUI();
}

void StartUpUIManager::ShowWaitingUI(bool isShow) {
    if (isShow) UI_Waiting_Panel_Manager::GetInstance()->ShowUI(FloatType::NETCONNECTING);
    else UI_Waiting_Panel_Manager::GetInstance()->HideUI(FloatType::NETCONNECTING);
}

void StartUpUIManager::ShowMessageBoxOK(MessageType type, int32_t msgCode, Action okCallBack) {
    const int32_t kind = static_cast<int32_t>(type);
    // Kinds 2 to 4 are shown natively, with msgCode used for the body text, and Lua is told after
    // the request. Other kinds are left to Lua, which gets the kind's name and the callback but
    // not msgCode.
    if (kind >= 2 && kind <= 4) {
        NativeBox box;
        box.title = BundleText(10);
        box.desc = parseMessageType(type, msgCode);
        // Closed first: a retry that fails at once shows its box again instead of
        // being taken for the box still on screen.
        box.ok = [okCallBack] {
            CloseBox();
            if (okCallBack) okCallBack();
        };
        box.isShowCancel = false;
        ShowNativeBox(std::move(box));
        CS2Lua({"OnMessageBoxOKShowCS", MessageTypeName(type)});
        return;
    }
    CS2Lua({"ShowMessageBoxOK", MessageTypeName(type), ScriptCallable(std::move(okCallBack))});
}

void StartUpUIManager::ShowMessageBoxOKCancel(MessageType type, int32_t msgCode, Action okCallBack,
                                              Action cancelCallBack) {
    // The native kinds are picked by name here, not by the numeric range that ShowMessageBoxOK
    // uses, so a change to one test does not carry over to the other.
    if (type == MessageType::Unknown || type == MessageType::NetworkError) {
        NativeBox box;
        box.title = BundleText(10);
        box.desc = parseMessageType(type, msgCode);
        // Closed first: a retry that fails at once shows its box again instead of
        // being taken for the box still on screen.
        box.ok = [okCallBack] {
            CloseBox();
            if (okCallBack) okCallBack();
        };
        box.cancel = [cancelCallBack] {
            CloseBox();
            if (cancelCallBack) cancelCallBack();
        };
        box.isShowCancel = true;
        ShowNativeBox(std::move(box));
        CS2Lua({"OnMessageBoxOKCancelShowCS", MessageTypeName(type)});
        return;
    }
    CS2Lua({"ShowMessageBoxOKCancel", MessageTypeName(type), ScriptCallable(std::move(okCallBack)),
            ScriptCallable(std::move(cancelCallBack))});
}

void StartUpUIManager::ShowAssetsNeedUpdateMessageBox(int64_t size, Action callBack) {
    NativeBox box;
    box.title = BundleText(42);
    // Turns bytes into units of 1048576: a size of 52428800 gives 50.0. The same number goes into
    // text 21 on a carrier network and into text 41 otherwise.
    const float megabytes = static_cast<float>(size) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
    const bool carrier =
        engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    box.desc = FormatBundle(carrier ? 21 : 41, megabytes);
    box.ok = [callBack] {
        if (callBack) callBack();
        CloseBox();
    };
    // The prompt stays until the download is accepted.
    box.cancel = [] {};
    box.close = [] {};
    box.bg = [] {};
    box.isShowCancel = true;
    ShowNativeBox(std::move(box));
}

void StartUpUIManager::ShowBundleNeedUpdateMessageBox(const std::string& url) {
    NativeBox box;
    box.title = BundleText(22);
    // The format always gets three arguments; a version bound that is not set becomes an empty
    // string.
    box.desc = FormatBundle(23, Client::InstallVersion(), WebConfig::VersionMin().value_or(""),
                            WebConfig::VersionMax().value_or(""));
    // This handler does not call CloseBox, so pressing the button does not raise nativeBoxCloses.
    box.ok = [url] {
        // Only web pages are handed to the platform; the address comes from a download.
        if (url.starts_with("http://") || url.starts_with("https://")) {
            engine::Application::OpenURL(url);
        } else {
            engine::Log::Error("[StartUpUIManager]强更地址不是网页地址，不打开:" + url);
        }
    };
    box.isShowCancel = false;
    box.okBtnText = BundleText(24);
    ShowNativeBox(std::move(box));
}

// ---- script commands ----

engine::lua::LuaValue StartUpUIManager::ScriptCallable(Action action) {
    if (!action) return nullptr;
    auto* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua);
    if (!lua || !lua->HasState()) return nullptr;
    lua_State* L = lua->Lua()->L();
    engine::lua::Traits<std::function<void()>>::Push(L, action);
    // The LuaFunction is built from the value on top of the stack, so the pop has to wait until
    // after it. The pop brings the Lua stack back to its former height.
    engine::lua::LuaValue value = engine::lua::LuaValue::Other(engine::lua::LuaFunction::FromStack(L, -1));
    lua_pop(L, 1);
    return value;
}

void StartUpUIManager::CS2Lua(std::initializer_list<engine::lua::LuaValue> args) {
    Tovrel::Util::CallMethod("Game", "CS2Lua", args);
}

void StartUpUIManager::ShowLoginUI(bool isShow) {
    engine::Log::Info("[ShowLoginUI]" + Flag(isShow));
    CS2Lua({"ShowLoginUI", isShow});
}

void StartUpUIManager::ShowUserNamePasswordUI(bool isShow) {
    // Lua gets its command first and OnLoginUIShow runs second, and only when showing. A standard
    // exception from either is logged and goes no further; if the command throws, OnLoginUIShow is
    // not run.
    try {
        engine::Log::Info("[ShowSDKLoginUI]" + Flag(isShow));
        CS2Lua({"ShowSDKLoginUI", isShow});
        if (isShow && OnLoginUIShow) OnLoginUIShow();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void StartUpUIManager::ShowGameLoginUI(bool isShow) {
    engine::Log::Info("[ShowGameLoginUI]" + Flag(isShow));
    CS2Lua({"ShowGameLoginUI", isShow});
}

void StartUpUIManager::ShowActivationCodeUI(bool isShow) {
    engine::Log::Info("[ShowActivationCodeUI]" + Flag(isShow));
    CS2Lua({"ShowActivationCodeUI", isShow});
}

void StartUpUIManager::ShowLoginQueueUI(bool isShow, int32_t queue) {
    engine::Log::Info(engine::Format("[ShowLoginQueueUI]{0},{1}", isShow, queue));
    CS2Lua({"ShowLoginQueueUI", isShow, queue});
}

void StartUpUIManager::OnRolesSync(bool isSuccess, int32_t) {
    engine::Log::Info("[OnRolesSync]");
    CS2Lua({"OnRolesSync", isSuccess});
}

void StartUpUIManager::RefreshLoginServerList() {
    engine::Log::Info("[RefreshLoginServerList]");
    CS2Lua({"RefreshLoginServerList"});
}

// Both notice commands send OnShowNoticeUI with true and differ in the last number: 1 here, 3 in
// ShowLoginServerNotice.
void StartUpUIManager::ShowCloseServerNotice(Action) { CS2Lua({"OnShowNoticeUI", true, 1}); }

void StartUpUIManager::ShowLoginServerNotice(bool) { CS2Lua({"OnShowNoticeUI", true, 3}); }

// The stored function is given a null GameObject and must cope with it. It is not cleared
// afterwards, so a second call runs it again.
void StartUpUIManager::RunCloseCallBack() {
    if (m_CloseCallBack) m_CloseCallBack(nullptr);
}

void StartUpUIManager::InitGraphicSetting() { (void)Resource::KrelPlayerPrefs::HasKey("GameSetting"); }

}  // namespace KrelGame::StartUp
