/*
 * Reads the zone list from JSON and answers lookups by zone id. The state and name lookups and
 * SetLoginServer go through GetServerConfig, and SetLoginServer stores the choice that
 * GetLoginUrls prefers over the unified list.
 */
#include "client/startup/Utility/ServerListConfig.h"

#include <stdexcept>

#include "client/content/json/JsonManager.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

ServerListConfig ServerListConfig::Parse(std::span<const uint8_t> bytes) {
    return Utilities::JsonManager::Deserialize<ServerListConfig>(bytes);
}

ServerListConfig ServerListConfig::Parse(std::string_view text) {
    return Utilities::JsonManager::Deserialize<ServerListConfig>(text);
}

// Scans in list order, so the first of two zones with the same id wins. The pointer refers into
// games and ends when that vector changes.
const Game* ServerListConfig::GetServerConfig(int32_t id) const {
    for (const auto& game : games)
        if (game.id == id) return &game;
    return nullptr;
}

void ServerListConfig::SetLoginServer(int32_t id) {
    if (!logins.empty())
        throw std::runtime_error("[SetLoginServerId]在统一login服模式的设置下，不需要指定login服务器");
    const Game* game = GetServerConfig(id);
    if (game == nullptr) throw std::runtime_error("[SetLoginServerId]设置的登录服id不在server_list.json里");
    // Both refusals come before this copy, so a throw keeps the earlier choice.
    specifyLogins = game->logins;
    std::string joined;
    for (size_t i = 0; i < game->logins.size(); ++i) {
        if (i) joined += ';';
        joined += game->logins[i];
    }
    engine::Log::Info("[SetLoginServerId]设置登录服为:[" + game->name + "],ip:[" + joined + "]");
}

ServerState ServerListConfig::GetServerState(int32_t id) const {
    const Game* game = GetServerConfig(id);
    return game ? game->state : ServerState::NONE;
}

std::string ServerListConfig::GetServerNameByID(int32_t id) const {
    const Game* game = GetServerConfig(id);
    return game ? game->name : "Error";
}

}  // namespace KrelGame::StartUp
