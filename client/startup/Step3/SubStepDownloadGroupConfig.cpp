#include "client/startup/Step3/SubStepDownloadGroupConfig.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Utility/GroupConfig.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

int32_t SubStepDownloadGroupConfig::ErrorCode() const { return StartUpErrorCode::DOWNLOAD_GROUP_CONFIG_FAIL; }

void SubStepDownloadGroupConfig::Start() {
    StartUpSubStep::Start();
    BeginDownload(VersionLocationAndUpdate::webServerUrls, kGroupFile, true);
    engine::Log::Info("[Login.Step3]开始下载group.json文件");
}

void SubStepDownloadGroupConfig::OnFetchFailed(const std::string&) {
    engine::Log::Warning("[Login.Step3]下载group.json异常");
}

void SubStepDownloadGroupConfig::OnArrived(std::span<const uint8_t> bytes) {
    engine::Log::Info("[Login.Step3]下载group.json完成：" + LogText(bytes));
    GroupConfig config(bytes);
    engine::Log::Info("[Login.Step3]FindGroup clientVersion: " + VersionLocationAndUpdate::clientVersion +
                      ",ClientChannel:" + VersionLocationAndUpdate::clientChannel);
    auto group = config.FindGroup(VersionLocationAndUpdate::clientVersion, VersionLocationAndUpdate::clientChannel);
    // The folder becomes part of every later request path and of the debug
    // file's local path.
    if (group && !StartUpUtility::IsSafeDownloadName(group->group, false)) {
        engine::Log::Error("[Login.Step3]group.json里分组的目录名不可用:" + group->group);
        group.reset();
    }
    if (group) {
        VersionLocationAndUpdate::locatedGroup = std::move(group);
        OnSuccess();
        return;
    }
    OnFailure();
    engine::Log::Error("[Login.Step3]在group.json里定位包所属的分组失败，version:" +
                       VersionLocationAndUpdate::clientVersion + ",channel:" + VersionLocationAndUpdate::clientChannel);
}

}  // namespace KrelGame::StartUp
