#pragma once
// "package_config.json": per-package settings keyed by package keys (the
// bundle identifier with "@" and the version code, or the bare identifier).
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::StartUp {

class PackageConfig {
public:
    static constexpr std::string_view COMMON_ID_KEY = "ids";
    static constexpr std::string_view PRODUCT_URL_KEY = "surl";
    static constexpr std::string_view SUB_CHANNEL_KEY = "sub_channel";

    struct Group {
        std::string funcKey;
        std::string funcValue;  // a string's characters, a number's digits
        std::set<std::string> packages;
        bool HasPackage(std::string_view key) const { return packages.find(std::string(key)) != packages.end(); }
    };

    virtual ~PackageConfig() = default;

    // Replaces the list with the entries of a JSON array, in file order; the
    // later function key of an entry wins. An element that is not an object
    // is skipped with a warning. Throws JsonError for text that is not JSON
    // or not an array.
    const std::vector<Group>& Load(std::span<const uint8_t> entries);
    const std::vector<Group>& Load(std::string_view entries);
    virtual bool MatchKeys(std::string_view key) const { return key == PRODUCT_URL_KEY || key == SUB_CHANNEL_KEY; }

    // This package's keys in lookup order: the bundle identifier with "@" and
    // the Android version code, then the bare identifier.
    static std::vector<std::string> OwnPackageKeys();
    // For each package key in the order given, the first entry in file order
    // that holds it with `funcKey`; null when none does.
    const Group* Find(std::string_view funcKey, const std::vector<std::string>& packageKeys) const;

    const std::vector<Group>& Groups() const { return groups_; }

private:
    std::vector<Group> groups_;
};

}  // namespace KrelGame::StartUp
