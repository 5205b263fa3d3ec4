#pragma once
// Step 3 of start-up: where this client belongs. What it locates is static
// and lives for the whole run; the rest of start-up, the login and the
// scripts read it through the operations below.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/startup/Base/StartUpStep.h"
#include "client/startup/Utility/GroupConfig.h"
#include "client/startup/Utility/ServerListConfig.h"
#include "client/startup/Utility/WebConfig.h"

namespace KrelGame::StartUp {

class VersionLocationAndUpdate : public StartUpStep {
public:
    VersionLocationAndUpdate() : StartUpStep("VersionLocationAndUpdate") {}

    // Set by the controller before Start.
    std::string startChannel;
    std::string installVersion;
    std::string patchVersion;

    // The located state.
    static inline std::string _install_version;
    static inline std::string initChannel;
    static inline std::vector<std::string> webServerUrls;
    static inline std::string productConfigUrl;
    static inline std::string clientVersion;
    static inline std::string clientChannel;
    static inline std::optional<GroupConfig::Group> locatedGroup;
    static inline std::shared_ptr<ServerListConfig> serverListConfig;
    static inline std::shared_ptr<WebConfig> webConfig;
    static inline std::map<std::string, std::vector<uint8_t>> otherConfigs;

    static const std::string& InstallVersion() { return _install_version; }
    static const std::string& StartChannel() { return initChannel; }
    static const std::string& ClientVersion() { return clientVersion; }
    static const std::string& ClientChannel() { return clientChannel; }

    // Copies the channel and versions into the located state, then runs the
    // sub-steps.
    void Start() override;

    // The located group's folder; empty before a group is located.
    static std::string GetLocatedGroup();
    // From the located web configuration; nothing (or empty text) before it.
    static std::optional<std::vector<std::string>> GetPatchUrls();
    static std::string GetPatchUrl();
    static std::string GetConfigType();

    // The server-list operations on the located list. Before a list is
    // located: internal mode, no zones, state NONE, name "Error", no urls.
    static bool IsInternalLoginMode();
    static std::vector<Game> GetServerList();
    static ServerState GetServerState(int32_t zoneid);
    static std::string GetServerNameByID(int32_t id);
    // Throws std::runtime_error with the list's refusal.
    static void SetLoginServer(int32_t id);
    // The chosen zone list, else the unified list; the zone is not used.
    static std::vector<std::string> GetLoginUrls(int32_t zoneid);
    // The zone's game servers; empty for a zone that is not listed.
    static std::vector<std::string> GetGameServerUrls(int32_t zoneId);

    // An extra file by name; nothing when it was not fetched.
    static std::optional<std::vector<uint8_t>> GetOhterConfigData(const std::string& configName);

    // Forgets everything located.
    static void ResetForTests();
};

}  // namespace KrelGame::StartUp
