/*
 * Holds the one web configuration of the process together with the text it came from. Init reads a
 * file and hands its text to InitInstance, which parses it and replaces the singleton; Instance
 * makes a default one when asked too early. The version bounds are read through the singleton, the
 * patch addresses through the object at hand.
 */
#include "client/startup/Utility/WebConfig.h"

#include <stdexcept>

#include "client/content/json/JsonManager.h"
#include "client/content/utilities/FileHelper.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

namespace {
struct Singleton {
    std::unique_ptr<WebConfig> instance;
    std::string jsonFile;
};
Singleton& S() {
    static Singleton s;
    return s;
}

// Reports an absent or empty value but hands it back unchanged, so the caller still has to handle
// both.
std::optional<std::string> Bound(const std::optional<std::string>& value, const char* field) {
    if (!value || value->empty())
        engine::Log::Error(std::string("WebConfig中没有配置") + field + "字段:" + value.value_or("") + ",请检查配置");
    return value;
}
}  // namespace

WebConfig WebConfig::Parse(std::string_view text) { return Utilities::JsonManager::Deserialize<WebConfig>(text); }

WebConfig& WebConfig::Instance() {
    auto& s = S();
    if (!s.instance) {
        engine::Log::Warning("[WebConfig]not initialize");
        s.instance = std::make_unique<WebConfig>();
    }
    return *s.instance;
}

bool WebConfig::HasInstance() { return S().instance != nullptr; }

const std::string& WebConfig::jsonFile() { return S().jsonFile; }

bool WebConfig::Init(const std::string& path) {
    const auto bytes = Utilities::FileHelper::ReadFileBytes(path);
    if (!bytes) {
        engine::Log::Error("[WebConfig]no file: " + path);
        return false;
    }
    std::string text(bytes->begin(), bytes->end());
    // A UTF-8 byte order mark is three bytes and is not part of the JSON.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    try {
        return InitInstance(text);
    } catch (const std::exception& e) {
        engine::Log::Error("[WebConfig]" + path + ": " + e.what());
        return false;
    }
}

bool WebConfig::InitInstance(std::string_view text) {
    // Parsing comes first, so a throw leaves both the text and the object as they were. The move
    // below destroys the old object, and references taken earlier from Instance end with it.
    auto made = std::make_unique<WebConfig>(Parse(text));
    auto& s = S();
    s.jsonFile = std::string(text);
    s.instance = std::move(made);
    return true;
}

void WebConfig::ResetForTests() {
    S().instance.reset();
    S().jsonFile.clear();
}

std::optional<std::string> WebConfig::VersionMin() { return Bound(Instance().version_min, "version_min"); }

std::optional<std::string> WebConfig::VersionMax() { return Bound(Instance().version_max, "version_max"); }

std::string WebConfig::GetPatchServerUrl() const {
    if (!patch_url || patch_url->empty()) throw std::runtime_error("[ServerListConfig]没有配置patch_url");
    return *patch_url;
}

std::optional<std::vector<std::string>> WebConfig::GetPatchServerUrls() const {
    if (patch_urls && !patch_urls->empty()) return patch_urls;
    engine::Log::Info("[ServerListConfig]没有配置patch_urls,返回patch_url");
    // The single address throws when unset; here that becomes an empty result.
    try {
        return std::vector<std::string>{GetPatchServerUrl()};
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return std::nullopt;
    }
}

}  // namespace KrelGame::StartUp
