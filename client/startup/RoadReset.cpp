#include "client/startup/RoadReset.h"

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/AsyncHandler.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/script/Manager/GameManager.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"

namespace KrelGame {

void ResetVersionStepsForTests() {
    using namespace StartUp;
    StartUpModule::ResetForTests();
    VersionLocationAndUpdate::ResetForTests();
    WebConfig::ResetForTests();
    NoticeConfig::ResetForTests();
    ProductConfig::Instance().Clear();
    ProductConfig::hasSeverConfig = false;
    StartUpUIManager::ResetForTests();
    Resource::AsyncHandler::Clear();
    PackageCustomSystem::PackageCustomCfgMgr::ResetForTests();
    AssetBundleModule::AssetBundleLoad::ResetForTests();
    Utilities::PlatformHelper::SetForceWebPlatform(false);
    Client::ResetForTests();
    UI_MessageBox_Manager::ClearAll();
}

void ResetLoginRoadForTests() {
    StartUp::Login::Login::ResetForTests();
    StartUp::Login::RoleController::ResetForTests();
    StartUp::Login::LoginRecord::ResetRecord();
    Tovrel::GameManager::ResetStaticsForTests();
    DebugConfig::ResetForTests();
    AssetBundleModule::AssetBundleManager::ResetForTests();
    Resource::ResourceModule::ResetForTests();
    StartUp::StartUpController::debugFileName = "debug.json";
    SDKManager::ResetStaticsForTests();
}

}  // namespace KrelGame
