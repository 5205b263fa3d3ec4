/*
 * Fetches the located group's web configuration and publishes it in two places: WebConfig's own
 * instance and the static state of step 3. The download runs in the base class, which calls back
 * on arrival or failure.
 */
#include "client/startup/Step3/SubStepDownloadWebConfig.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Log.h"
#include "client/startup/Utility/WebConfig.h"

namespace KrelGame::StartUp {

int32_t SubStepDownloadWebConfig::ErrorCode() const { return StartUpErrorCode::DOWNLOAD_WEB_CONFIG_FAIL; }

void SubStepDownloadWebConfig::Start() {
    StartUpSubStep::Start();
    // Relies on the address list and the group from earlier sub-steps. A group "g1" gives
    // "g1/web_config.json".
    BeginDownload(VersionLocationAndUpdate::webServerUrls, VersionLocationAndUpdate::GetLocatedGroup() + "/" + kWebConfigFile,
                  true);
    engine::Log::Info("[Login.Step3]开始下载web_config.json文件");
}

void SubStepDownloadWebConfig::OnFetchFailed(const std::string&) { engine::Log::Warning("[Login.Step3]下载web_config.json异常"); }

void SubStepDownloadWebConfig::OnArrived(std::span<const uint8_t> bytes) {
    const std::string text = Text(bytes);
    engine::Log::Info("[Login.Step3]下载web_config.json完成：" + LogText(bytes));
    // The same text goes to Parse and to InitInstance. The static pointer is assigned last, so a
    // throw from either call leaves the earlier webConfig there.
    auto config = std::make_shared<WebConfig>(WebConfig::Parse(text));
    WebConfig::InitInstance(text);
    VersionLocationAndUpdate::webConfig = std::move(config);
    OnSuccess();
}

}  // namespace KrelGame::StartUp
