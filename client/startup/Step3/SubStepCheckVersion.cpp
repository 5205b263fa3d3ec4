#include "client/startup/Step3/SubStepCheckVersion.h"

#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

using Resource::KrelPlayerPrefs;

void SubStepCheckVersion::Start() {
    StartUpSubStep::Start();
    if (Utilities::PlatformHelper::IsWebPlatform() || autoSkip) {
        engine::Log::Info("[Login.Step3] Web平台或配置了跳过,直接下一步。");
        FinishAndPause();
        return;
    }
    _installVer = VersionLocationAndUpdate::InstallVersion();
    engine::Log::Info("[Login.Step3]客户端安装版本号:" + _installVer +
                      ",客户端渠道号:" + VersionLocationAndUpdate::ClientChannel());
    const std::string cached = KrelPlayerPrefs::GetString(CACHED_INSTALL_VERSION_KEY, "");
    if (cached.empty()) {
        KrelPlayerPrefs::SetString(CACHED_INSTALL_VERSION_KEY, _installVer, true);
        FinishAndPause();
        return;
    }
    if (cached == _installVer) {
        FinishAndPause();
        return;
    }
    Pause();
    if (StartUpModule::CheckAfterForceUpdate(isABEncryption)) {
        engine::Log::Warning("[强更APK]成功，继续后续流程");
        KrelPlayerPrefs::SetString(CACHED_INSTALL_VERSION_KEY, _installVer, true);
        Finish();
    } else {
        engine::Log::Warning("[强更APK]失败，执行清除缓存的操作，继续后续流程");
        StartUpModule::ClearCache(nullptr);
        KrelPlayerPrefs::SetString(CACHED_INSTALL_VERSION_KEY, _installVer, true);
    }
}

}  // namespace KrelGame::StartUp
