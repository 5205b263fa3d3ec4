/*
 * Fetches the located group's server list from the web servers and publishes the parsed result as
 * shared static state. Start gives the addresses and relative path to the base class's download,
 * and the arrival handler parses, stores and then finishes.
 */
#include "client/startup/Step3/SubStepDownloadServerList.h"

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Log.h"
#include "client/startup/Utility/ServerListConfig.h"

namespace KrelGame::StartUp {

int32_t SubStepDownloadServerList::ErrorCode() const { return StartUpErrorCode::DOWNLOAD_SERVERLIST_CONFIG_FAIL; }

void SubStepDownloadServerList::Start() {
    StartUpSubStep::Start();
    // Needs webServerUrls filled and a group located by earlier sub-steps. A group "g1" gives the
    // path "g1/server_list.json".
    BeginDownload(VersionLocationAndUpdate::webServerUrls, VersionLocationAndUpdate::GetLocatedGroup() + "/" + kServerListFile,
                  true);
    engine::Log::Info("[Login.Step3]开始下载server_list.json文件");
}

void SubStepDownloadServerList::OnFetchFailed(const std::string&) { engine::Log::Warning("[Login.Step3]下载server_list.json异常"); }

void SubStepDownloadServerList::OnArrived(std::span<const uint8_t> bytes) {
    const std::string text = Text(bytes);
    engine::Log::Info("[Login.Step3]下载server_list.json完成：" + LogText(bytes));
    // Parsing completes before the shared pointer is assigned, so a throw from Parse leaves the
    // previous list in place.
    VersionLocationAndUpdate::serverListConfig =
        std::make_shared<ServerListConfig>(ServerListConfig::Parse(std::string_view(text)));
    OnSuccess();
}

}  // namespace KrelGame::StartUp
