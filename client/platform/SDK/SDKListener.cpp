#include "client/platform/SDK/SDKListener.h"

#include "client/platform/SDK/KrelPusherAction.h"
#include "client/platform/SDK/KrelSDKDefine.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "client/platform/SDK/StatisticsData.h"
#include "client/startup/StartUpController.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/UITools.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"

namespace {

// A script callback with one integer; its error is logged, so that what
// follows the call still runs.
void CallLua(const engine::lua::LuaFunction& fn, int32_t value) {
    if (!fn) return;
    try {
        fn.Call(value);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SDKListener] script callback failed: ") + e.what());
    }
}

}  // namespace

void SDKListener::OnInitSuccess() {
    engine::Log::Info("[SDKListener] Init Ok");
    SDKManager::isInitSucc = true;
    if (SDKManager::isInitRetry) {
        SDKManager::isInitRetry = false;
        SDKManager::Instance()->Login(nullptr, nullptr);
    }
    SDKManager::Instance()->ReviewUpload(SDKManager::UploadType::ReviewSDKInitFinish, "", false);
}

void SDKListener::OnInitFailure(const std::string& msg) {
    engine::Log::Warning(engine::Format("[SDKListener] Init failed:{0}", msg));
    SDKManager::isInitSucc = false;
    if (SDKManager::isInitRetry) {
        SDKManager::isInitRetry = false;
        SDKManager::Instance()->LoginFailedS2G();
    }
    SDKManager::Instance()->ReviewUpload(SDKManager::UploadType::ReviewSDKInitFinish, "", false);
}

void SDKListener::OnLoginSuccess(const std::string& uid, const std::string& token, const std::string&) {
    engine::Log::Info("[SDKListener] Login success:" + uid);
    SDKManager::loginSDKCBInfo = SDKManager::BuildLoginRecord(uid, token);
    SDKManager::Instance()->LoginSuccessS2G();
}

void SDKListener::OnLoginFailure(const std::string& msg) {
    engine::Log::Warning(engine::Format("[SDKListener] Login failed:{0}", msg));
    SDKManager::Instance()->LoginFailedS2G();
    if (SDKManager::hasReceiveRelogin) SDKManager::isSwitchAcc = false;
}

void SDKListener::OnReLoginSuccess(const std::string& uid, const std::string& token, const std::string&) {
    SDKManager::isSwitchAcc = true;
    SDKManager::hasReceiveRelogin = true;
    SDKManager::loginSDKCBInfo = SDKManager::BuildLoginRecord(uid, token);
}

void SDKListener::OnReLoginFailure(const std::string& msg) {
    engine::Log::Warning(engine::Format("[SDKListener] ReLogin failed:{0}", msg));
    SDKManager::loginSDKCBInfo.clear();
    SDKManager::isSwitchAcc = true;
    SDKManager::hasReceiveRelogin = true;
}

void SDKListener::OnLogoutSuccess() { SDKManager::Instance()->OnLogoutResult(true); }

void SDKListener::OnLogoutFailure(const std::string& msg) {
    engine::Log::Warning(engine::Format("[SDKListener] Logout failed:{0}", msg));
    SDKManager::Instance()->OnLogoutResult(false);
}

void SDKListener::OnLoginComplete(bool success, const KrelData& data) {
    if (auto* host = KrelGame::StartUp::StartUpController::Instance()) host->OnSDKLoginComplete(success, data);
}

void SDKListener::OnPaySuccess() {
    const engine::lua::LuaFunction callback = SDKManager::Instance()->payCallback();
    CallLua(callback, 0);
    SDKManager::Instance()->OnPaySuccess();
}

void SDKListener::OnPayFailure(const std::string& msg) {
    engine::Log::Warning(engine::Format("[SDKListener] Pay failed:{0}", msg));
    const engine::lua::LuaFunction callback = SDKManager::Instance()->payCallback();
    CallLua(callback, 1);
}

void SDKListener::OnExitConfirm() { engine::Application::Quit(0); }

void SDKListener::OnGameExit() {
    const std::string text = LanguageService::Instance().GetLanguageHintText(13);
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
        "", text,
        [] {
            UI_MessageBox_Manager::GetInst()->CloseUI();
            engine::Application::Quit(0);
        },
        "", "", false, true, true);
}

void SDKListener::OnExitCancel() {}

void SDKListener::OnExtraEventFinished(const std::string& eventName, const std::string& eventMsg, bool isSuccess) {
    engine::Log::Info(engine::Format("[SDKListener] OnExtraEventFinished : eventName:{0} eventMsg:{1} isSuccess:{2}",
                                     eventName, eventMsg, isSuccess));
    if (eventName == krelsdk::Constant::EXTRA_EVENT_PLUGINARRAY)
        UITools::SetSDKComponentSigns(eventMsg);
    else if (eventName == krelsdk::Constant::EVENT_HW_ZIPHANDLER)
        NotifyGameResZip(isSuccess, eventMsg);
    else
        engine::Log::Warning(engine::Format("[SDKListener] 为实现的事件名称 : {0} ", eventName));
}

void SDKListener::OnPluginEvent(const std::string& pluginName, const std::string& actionName,
                                const std::string& message, bool isSuccess) {
    using P = krelsdk::PluginsAttrName;
    if (pluginName == P::STATISTICS) {
        if (actionName == P::STATISTICS_USER_ID) {
            StatisticsData::DistinctId = message;
            engine::Log::Info(engine::Format("[SDKListener] Stat distinct id:{0}", message));
        } else if (actionName == P::STATISTICS_DEVICE_ID) {
            StatisticsData::DeviceId = message;
            engine::Log::Info(engine::Format("[SDKListener] Stat device id:{0}", message));
        }
    } else if (pluginName == P::PUSH) {
        KrelPusherAction::Instance()->Receive(actionName, message, isSuccess);
    } else if (pluginName == P::SHARE) {
        if (auto receive = ScreenShotHelper::ReceiveCall) receive(actionName, message, isSuccess);
    }
}

void SDKListener::NotifyCheckReview(bool isReview) {
    engine::Log::Info(engine::Format("[SDKListener] NotifyCheck result : {0} ", isReview));
    SDKManager::ThirdReviewMode::isReview = isReview;
    SDKManager::ThirdReviewMode::receivedCheckReview = true;
}

void SDKListener::ShowGiftIcon(int32_t message) {
    const engine::lua::LuaFunction callback = SDKManager::giftIconCallback;
    CallLua(callback, message);
}

void SDKListener::ShowGiftRedDot(int32_t message) {
    const engine::lua::LuaFunction callback = SDKManager::giftRedCallback;
    CallLua(callback, message);
}

void SDKListener::NotifyGameResZip(bool isSuccess, const std::string& msg) {
    engine::Log::Info(engine::Format("[SDKListener] NotifyGameResZip result : {0} , {1}", isSuccess, msg));
}
