/*
 * Keeps one process-wide table that turns an item id into a product id, filled from a JSON object
 * by Load and read by GetProductId.
 */
#include "client/startup/Utility/ProductConfig.h"

#include "client/content/json/JsonManager.h"

namespace KrelGame::StartUp {

ProductConfig& ProductConfig::Instance() {
    static ProductConfig instance;
    return instance;
}

bool ProductConfig::Load(std::span<const uint8_t> bytes) {
    Clear();
    // A throw here leaves the flag below untouched and the table empty, since Clear has already
    // run.
    productDic = Utilities::JsonManager::Deserialize<std::map<std::string, std::string>>(bytes);
    hasSeverConfig = true;
    return true;
}

bool ProductConfig::Load(std::string_view text) {
    Clear();
    productDic = Utilities::JsonManager::Deserialize<std::map<std::string, std::string>>(text);
    hasSeverConfig = true;
    return true;
}

std::string ProductConfig::GetProductId(const std::string& itemLocalId) const {
    auto it = productDic.find(itemLocalId);
    return it != productDic.end() && !it->second.empty() ? it->second : itemLocalId;
}

}  // namespace KrelGame::StartUp
