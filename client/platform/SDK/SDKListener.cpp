#include "client/platform/SDK/SDKListener.h"

#include "client/platform/SDK/SDKManager.h"
#include "client/startup/StartUpController.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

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
