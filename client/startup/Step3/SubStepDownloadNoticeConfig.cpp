#include "client/startup/Step3/SubStepDownloadNoticeConfig.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Log.h"
#include "client/startup/Utility/NoticeConfig.h"

namespace KrelGame::StartUp {

int32_t SubStepDownloadNoticeConfig::ErrorCode() const { return StartUpErrorCode::DOWNLOAD_NOTICE_CONFIG_FAIL; }

void SubStepDownloadNoticeConfig::Start() {
    StartUpSubStep::Start();
    BeginDownload(VersionLocationAndUpdate::webServerUrls, VersionLocationAndUpdate::GetLocatedGroup() + "/" + kNoticeFile,
                  true);
    engine::Log::Info("[Login.Step3]开始下载notice.json文件");
}

void SubStepDownloadNoticeConfig::OnFetchFailed(const std::string&) { engine::Log::Warning("[Login.Step3]下载notice.json异常"); }

void SubStepDownloadNoticeConfig::OnArrived(std::span<const uint8_t> bytes) {
    const std::string text = Text(bytes);
    engine::Log::Info("[Login.Step3]下载notice.json完成：" + LogText(bytes));
    NoticeConfig::Load(std::string_view(text));
    OnSuccess();
}

}  // namespace KrelGame::StartUp
