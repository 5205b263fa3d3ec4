/*
 * Fetches the packaged configuration text by resource name and deserialises it into a new shared
 * record.
 */
#include "client/startup/Client/ResClientConfig.h"

#include "client/content/json/JsonManager.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"

std::shared_ptr<ResClientConfig> ResClientConfig::Load() {
    auto* asset = engine::Resources::Load<engine::TextAsset>(ResourceName);
    if (!asset) {
        engine::Log::Error(std::string("[ResClientConfig]no built-in resource ") + ResourceName);
        return nullptr;
    }
    try {
        // Exceptions from the deserialiser end in the handler below, so callers such as
        // Client::ResourceClientInfo only have to check for null.
        return std::make_shared<ResClientConfig>(
            KrelGame::Utilities::JsonManager::Deserialize<ResClientConfig>(std::string_view(asset->text())));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ResClientConfig]") + ResourceName + ": " + e.what());
        return nullptr;
    }
}
