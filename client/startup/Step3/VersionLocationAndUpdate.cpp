/*
 * Holds what step 3 has located and answers questions about it for the rest of the program. Start
 * seeds the static state from the instance's fields, the sub-steps fill in the group, lists and
 * configurations, and the static accessors read them. Most accessors fall back to a neutral value
 * while their source is absent, so they can be called before the step has finished.
 */
#include "client/startup/Step3/VersionLocationAndUpdate.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace KrelGame::StartUp {

void VersionLocationAndUpdate::Start() {
    // Both channels begin as the same text but are separate strings, so a later change to
    // clientChannel leaves initChannel as it was.
    initChannel = startChannel;
    clientChannel = startChannel;
    _install_version = installVersion;
    clientVersion = patchVersion;
    engine::Log::Info("[Login.Step3]第三步，版本定位与更新。初始渠道号:" + startChannel + ",安装版本号:" + installVersion +
                      ",资源版本号:" + patchVersion);
    // Comes last because the sub-steps it starts may read the static values copied above.
    StartUpStep::Start();
}

std::string VersionLocationAndUpdate::GetLocatedGroup() { return locatedGroup ? locatedGroup->group : std::string(); }

std::optional<std::vector<std::string>> VersionLocationAndUpdate::GetPatchUrls() {
    if (!webConfig) return std::nullopt;
    return webConfig->GetPatchServerUrls();
}

std::string VersionLocationAndUpdate::GetPatchUrl() {
    // Empty text covers two cases: no web configuration yet, and one that carries no patch_url.
    return webConfig && webConfig->patch_url ? *webConfig->patch_url : std::string();
}

std::string VersionLocationAndUpdate::GetConfigType() { return webConfig ? webConfig->config_type : std::string(); }

bool VersionLocationAndUpdate::IsInternalLoginMode() {
    return !serverListConfig || serverListConfig->IsInternalLoginMode();
}

std::vector<Game> VersionLocationAndUpdate::GetServerList() {
    return serverListConfig ? serverListConfig->GetServerList() : std::vector<Game>();
}

ServerState VersionLocationAndUpdate::GetServerState(int32_t zoneid) {
    return serverListConfig ? serverListConfig->GetServerState(zoneid) : ServerState::NONE;
}

std::string VersionLocationAndUpdate::GetServerNameByID(int32_t id) {
    return serverListConfig ? serverListConfig->GetServerNameByID(id) : "Error";
}

void VersionLocationAndUpdate::SetLoginServer(int32_t id) {
    // This throw covers only the absence of a list. Once there is one, the id is judged by the
    // list's own SetLoginServer.
    if (!serverListConfig) throw std::runtime_error("[SetLoginServerId]设置的登录服id不在server_list.json里");
    serverListConfig->SetLoginServer(id);
}

std::vector<std::string> VersionLocationAndUpdate::GetLoginUrls(int32_t) {
    return serverListConfig ? serverListConfig->GetLoginUrls() : std::vector<std::string>();
}

std::vector<std::string> VersionLocationAndUpdate::GetGameServerUrls(int32_t zoneId) {
    // A missing list and an unlisted zone both end as a null pointer, so the one branch below logs
    // and returns empty for either.
    const Game* game = serverListConfig ? serverListConfig->GetServerConfig(zoneId) : nullptr;
    if (!game) {
        engine::Log::Error("[VersionLocationAndUpdate]server_list.json里没有这个区:" + std::to_string(zoneId));
        return {};
    }
    return game->urls;
}

std::optional<std::vector<uint8_t>> VersionLocationAndUpdate::GetOhterConfigData(const std::string& configName) {
    auto it = otherConfigs.find(configName);
    // Absent and empty differ: a file stored with zero bytes comes back as an empty vector, a name
    // that was not stored as nullopt.
    if (it == otherConfigs.end()) return std::nullopt;
    return it->second;
}

void VersionLocationAndUpdate::ResetForTests() {
    // Clears the static state only; startChannel, installVersion and patchVersion belong to an
    // instance and keep their values. Resetting a shared pointer drops this class's reference, so
    // a holder of a copy still has its configuration.
    _install_version.clear();
    initChannel.clear();
    webServerUrls.clear();
    productConfigUrl.clear();
    clientVersion.clear();
    clientChannel.clear();
    locatedGroup.reset();
    serverListConfig.reset();
    webConfig.reset();
    otherConfigs.clear();
}

}  // namespace KrelGame::StartUp
