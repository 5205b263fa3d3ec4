#pragma once
// "server_list.json": the zones and their login servers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

enum class ServerState : int32_t { NONE = 0, NEW = 1, BURST = 2, HOT = 3, MAINTAIN = 4, HIDE = 5 };

// One zone.
struct Game {
    int32_t id = 0;
    std::string name;
    ServerState state = ServerState::NONE;
    std::vector<std::string> logins;  // the zone's own login servers
    std::vector<std::string> urls;    // game servers, "host:port"
};
KREL_JSON_RECORD(Game, id, name, state, logins, urls)

class ServerListConfig {
public:
    std::vector<std::string> logins;  // unified login servers
    std::vector<Game> games;
    // The zone's login servers chosen by SetLoginServer.
    std::optional<std::vector<std::string>> specifyLogins;

    // Throws JsonError for text that is not the file's shape.
    static ServerListConfig Parse(std::span<const uint8_t> bytes);
    static ServerListConfig Parse(std::string_view text);

    // No unified login servers: each zone names its own.
    bool IsInternalLoginMode() const { return logins.empty(); }
    const std::vector<Game>& GetServerList() const { return games; }
    const Game* GetServerConfig(int32_t id) const;
    const std::vector<std::string>& GetLoginUrls() const { return specifyLogins ? *specifyLogins : logins; }
    // Throws std::runtime_error with the refusal's text; the choice stays.
    void SetLoginServer(int32_t id);
    // NONE for a zone that is not listed.
    ServerState GetServerState(int32_t id) const;
    // "Error" for a zone that is not listed.
    std::string GetServerNameByID(int32_t id) const;
};
KREL_JSON_RECORD(ServerListConfig, logins, games)

}  // namespace KrelGame::StartUp
