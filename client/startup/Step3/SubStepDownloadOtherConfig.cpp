#include "client/startup/Step3/SubStepDownloadOtherConfig.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

namespace {
int32_t Count(const std::vector<std::string>& names) { return static_cast<int32_t>(names.size()); }
}  // namespace

int32_t SubStepDownloadOtherConfig::ErrorCode() const {
    return StartUpErrorCode::DownloadOtherConfigFail(otherConfigDownloadIndex + 1);
}

std::string SubStepDownloadOtherConfig::FileName() const {
    return otherConfigDownloadIndex < Count(configFileNames) ? configFileNames[size_t(otherConfigDownloadIndex)]
                                                              : std::string();
}

void SubStepDownloadOtherConfig::Start() {
    StartUpSubStep::Start();
    VersionLocationAndUpdate::otherConfigs.clear();
    if (configFileNames.empty()) {
        FinishAndPause();
        return;
    }
    otherConfigDownloadIndex = 0;
    DownloadCurrent();
}

void SubStepDownloadOtherConfig::DownloadCurrent() {
    while (otherConfigDownloadIndex < Count(configFileNames)) {
        const std::string& file = configFileNames[size_t(otherConfigDownloadIndex)];
        // The name becomes a request path and, for the debug file, a local path.
        if (StartUpUtility::IsSafeDownloadName(file, true)) {
            BeginDownload(VersionLocationAndUpdate::webServerUrls,
                          VersionLocationAndUpdate::GetLocatedGroup() + "/" + file, true);
            return;
        }
        engine::Log::Error("[Login.Step3]额外配置文件名不可用，跳过:" + file);
        ++otherConfigDownloadIndex;
    }
    downloader.reset();
}

void SubStepDownloadOtherConfig::OnUpdate() {
    if (IsPause() || forceStopStart) return;
    if (otherConfigDownloadIndex >= Count(configFileNames)) {
        FinishAndPause();
        return;
    }
    Step3DownloadSubStep::OnUpdate();
}

void SubStepDownloadOtherConfig::OnArrived(std::span<const uint8_t> bytes) {
    const std::string file = FileName();
    engine::Log::Info("[Login.Step3]下载" + file + "完成：" + LogText(bytes));
    VersionLocationAndUpdate::otherConfigs[file] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    ++otherConfigDownloadIndex;
    DownloadCurrent();
}

void SubStepDownloadOtherConfig::OnFetchFailed(const std::string&) {
    engine::Log::Warning("[Login.Step3]下载" + FileName() + "异常");
}

void SubStepDownloadOtherConfig::Retry() {
    UnPause();
    DownloadCurrent();
}

}  // namespace KrelGame::StartUp
