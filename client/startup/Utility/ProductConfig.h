#pragma once
// The product table: the game's item ids to the store's product ids.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace KrelGame::StartUp {

class ProductConfig {
public:
    static ProductConfig& Instance();
    // True once a table was loaded.
    static inline bool hasSeverConfig = false;

    std::map<std::string, std::string> productDic;

    // Clears the table, then reads the new one; throws JsonError for text
    // that is not an object of texts (the table stays empty).
    bool Load(std::span<const uint8_t> bytes);
    bool Load(std::string_view text);
    void Clear() { productDic.clear(); }
    // The mapped id when present and not empty, else the item's own id.
    std::string GetProductId(const std::string& itemLocalId) const;
};

}  // namespace KrelGame::StartUp
