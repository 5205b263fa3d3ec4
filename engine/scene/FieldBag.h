#pragma once
// Fields in passing from an original to its copy: a flat list in write order, cheaper than a JSON object
// (no tree of nodes), read back mostly in the same order.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Object;

struct FieldBag {
    std::vector<std::pair<std::string, nlohmann::json>> entries;
    mutable size_t cursor = 0;
    // Assets in passing: an asset field holds its index here.
    std::vector<std::shared_ptr<Object>> assets;

    void Clear() {
        entries.clear();
        cursor = 0;
        assets.clear();
    }
    nlohmann::json& Add(std::string_view key) {
        for (auto& e : entries)
            if (e.first == key) return e.second;
        entries.emplace_back(std::string(key), nullptr);
        return entries.back().second;
    }
    const nlohmann::json* Find(std::string_view key) const {
        const size_t n = entries.size();
        for (size_t i = 0; i < n; ++i) {
            size_t k = cursor + i < n ? cursor + i : cursor + i - n;
            if (entries[k].first == key) {
                cursor = k + 1 < n ? k + 1 : 0;
                return &entries[k].second;
            }
        }
        return nullptr;
    }
};

}  // namespace engine
