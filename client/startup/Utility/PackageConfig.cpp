/*
 * Turns a JSON array into groups that tie a set of package ids to a function key and its value,
 * and finds a group by key and package. Load parses into a new list before replacing groups_, so a
 * throw keeps the previous groups. OwnPackageKeys builds the keys of the running package in the
 * order Find should try them.
 */
#include "client/startup/Utility/PackageConfig.h"

#include "client/content/json/JsonError.h"
#include "client/content/json/JsonManager.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

namespace {
using Json = Utilities::JsonManager::Json;

std::vector<PackageConfig::Group> ParseGroups(const PackageConfig& config, const Json& doc) {
    if (!doc.is_array()) throw Utilities::JsonError("package_config: the document is not an array");
    std::vector<PackageConfig::Group> groups;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& entry = doc[i];
        // Only a document that is not an array is fatal; a bad entry costs just itself.
        if (!entry.is_object()) {
            engine::Log::Warning("[PackageConfig]entry " + std::to_string(i) + " is not an object, skipped");
            continue;
        }
        PackageConfig::Group group;
        for (const auto& [key, value] : entry.items()) {
            if (key == PackageConfig::COMMON_ID_KEY) {
                // A value that is not an array leaves the group without packages, and ids that are
                // not strings are dropped silently.
                group.packages.clear();
                if (value.is_array()) {
                    for (const auto& id : value)
                        if (id.is_string()) group.packages.insert(id.get<std::string>());
                }
            } else if (config.MatchKeys(key)) {
                // If several keys match, the last one iterated wins. Strings are stored without
                // quotes, other values as JSON text, so the number 5 becomes "5".
                group.funcKey = key;
                group.funcValue = value.is_string() ? value.get<std::string>() : value.dump();
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}
}  // namespace

const std::vector<PackageConfig::Group>& PackageConfig::Load(std::span<const uint8_t> entries) {
    groups_ = ParseGroups(*this, Utilities::JsonManager::ParseDocument(entries));
    return groups_;
}

const std::vector<PackageConfig::Group>& PackageConfig::Load(std::string_view entries) {
    groups_ = ParseGroups(*this, Utilities::JsonManager::ParseDocument(entries));
    return groups_;
}

std::vector<std::string> PackageConfig::OwnPackageKeys() {
    const std::string id = StartUpUtility::Identifier();
    // Identifier demo.app with version code 42 gives demo.app@42, then demo.app.
    return {id + "@" + StartUpUtility::GetVersionCodeOrBuildNumber(), id};
}

const PackageConfig::Group* PackageConfig::Find(std::string_view funcKey,
                                                const std::vector<std::string>& packageKeys) const {
    // Keys form the outer loop, so a group listing the first key wins even over an earlier group
    // that lists only the second. The returned pointer refers into groups_ and must not be kept
    // across a Load.
    for (const auto& key : packageKeys) {
        for (const auto& group : groups_)
            if (group.funcKey == funcKey && group.HasPackage(key)) return &group;
    }
    return nullptr;
}

}  // namespace KrelGame::StartUp
