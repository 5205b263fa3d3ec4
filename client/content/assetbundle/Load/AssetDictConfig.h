#pragma once
// Which bundle holds a named asset, per engine class id ("AssetDict.json"), and the class-id table the
// dictionary's keys come from.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KrelGame::AssetBundleModule {

class AssetClassId {
public:
    // In lookup order: derived classes before their bases.
    static const std::vector<std::pair<int32_t, std::type_index>>& Types();
    static const std::unordered_map<int32_t, std::type_index>& Id2Type();
    // -1 (with an error logged) for a type the table cannot place.
    static int32_t Type2Id(std::type_index type);
    template <class T>
    static int32_t Type2Id() {
        return Type2Id(std::type_index(typeid(T)));
    }
    // True when `type` is `target` or derives from it.
    static bool IsAssetType(std::type_index type, std::type_index target);
};

class AssetDictConfig {
public:
    using NameMap = std::unordered_map<std::string, std::string>;

    // Throws std::runtime_error for a text that is not such an object.
    static AssetDictConfig FromJson(std::string_view text);

    // Any class; empty when unknown.
    std::string GetBundleName(const std::string& lowerName) const;
    // Only the map of T's class id when there is one, else the maps of classes derived from T.
    std::string GetBundleName(const std::string& lowerName, std::type_index type) const;
    template <class T>
    std::string GetBundleName(const std::string& lowerName) const {
        return GetBundleName(lowerName, std::type_index(typeid(T)));
    }

    void Add(int32_t classId, const std::string& lowerName, const std::string& bundle);
    // The class maps in the file's order.
    std::vector<std::pair<int32_t, NameMap>> classes;
};

}  // namespace KrelGame::AssetBundleModule
