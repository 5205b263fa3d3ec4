/*
 * Parses the deployment groups and finds the one that fits a client's version and channel.
 * FindGroup checks the client's version, then scans the groups in file order and returns a copy of
 * the first match.
 */
#include "client/startup/Utility/GroupConfig.h"

#include "client/content/json/JsonManager.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

bool GroupConfig::Group::HasChannel(std::string_view channelId) const {
    for (const auto& channel : channels)
        if (channel.id == channelId) return true;
    return false;
}

GroupConfig::GroupConfig(std::span<const uint8_t> bytes)
    : groups(Utilities::JsonManager::Deserialize<std::vector<Group>>(bytes)) {}

GroupConfig::GroupConfig(std::string_view text) : groups(Utilities::JsonManager::Deserialize<std::vector<Group>>(text)) {}

std::optional<GroupConfig::Group> GroupConfig::FindGroup(std::string_view version, std::string_view channel) const {
    try {
        // Comparing the version with itself only makes a malformed one throw here, once, instead
        // of failing again at each group.
        StartUpUtility::VersionCompare(version, version, 3);
    } catch (const VersionFormatError& e) {
        engine::Log::Error(std::string("[GroupConfig]FindGroup: ") + e.what());
        return std::nullopt;
    }
    for (const auto& group : groups) {
        int32_t order = 0;
        try {
            order = StartUpUtility::VersionCompare(version, group.version, 3);
        } catch (const VersionFormatError& e) {
            // One bad entry must not hide the groups after it.
            engine::Log::Error("[GroupConfig]skipping group " + std::to_string(group.id) + ": " + e.what());
            continue;
        }
        // The client may be equal to or older than the group: 1.2.0 fits a group at 1.3.0, while
        // 1.4.0 does not.
        if (order <= 0 && group.HasChannel(channel)) return group;
    }
    return std::nullopt;
}

}  // namespace KrelGame::StartUp
