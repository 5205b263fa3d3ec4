#pragma once
// "group.json": the deployment groups and the lookup of this client's group.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

class GroupConfig {
public:
    struct Channel {
        std::string id;                 // a channel number, compared as text
        std::vector<std::string> urls;  // full-package pages for a forced update
    };
    struct Group {
        int32_t id = 0;
        std::string name;
        std::string version;  // the newest content version served
        std::string group;    // folder under the web server base URLs
        std::vector<Channel> channels;

        bool HasChannel(std::string_view channelId) const;
    };

    GroupConfig() = default;
    // Throws JsonError for bytes that are not a list of groups.
    explicit GroupConfig(std::span<const uint8_t> bytes);
    explicit GroupConfig(std::string_view text);

    // The first group in file order that serves `version` (compared on three
    // parts) on `channel`. A group whose version does not parse is skipped
    // with an error line; a `version` that does not parse matches nothing.
    std::optional<Group> FindGroup(std::string_view version, std::string_view channel) const;

    std::vector<Group> groups;
};
KREL_JSON_RECORD(GroupConfig::Channel, id, urls)
KREL_JSON_RECORD(GroupConfig::Group, id, name, version, group, channels)

}  // namespace KrelGame::StartUp
