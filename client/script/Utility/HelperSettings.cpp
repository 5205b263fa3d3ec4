/*
 * Caches the three values in g_values, from which the getters return copies. The first getter
 * reads the packaged file unless Load has already supplied another one; a failed first read caches
 * empty values, so later getters do not retry.
 */
#include "client/script/Utility/HelperSettings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

struct Values {
    std::string userName, password, homePage;
};
std::optional<Values> g_values;

// logMissing is false for the packaged file, which may be absent, and true for Load. Malformed
// content is logged either way.
std::optional<Values> Read(const std::string& path, bool logMissing) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (logMissing) engine::Log::Error("[HelperSettings]cannot read " + path);
        return std::nullopt;
    }
    // The false argument turns parse errors into a discarded value instead of an exception.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("[HelperSettings]not a JSON object: " + path);
        return std::nullopt;
    }
    // A member of the wrong type is logged and read as empty; the other members still count.
    auto text = [&](const char* key) {
        auto it = doc.find(key);
        if (it == doc.end()) return std::string();
        if (!it->is_string()) {
            engine::Log::Error(std::string("[HelperSettings]") + key + " is not a text");
            return std::string();
        }
        return it->get<std::string>();
    };
    return Values{text("webRequestUserName"), text("webRequestPassword"), text("homePageUrl")};
}

const Values& Get() {
    if (!g_values) {
        const auto path =
            (std::filesystem::path(engine::Application::streamingAssetsPath()) / HelperSettings::FileName).string();
        g_values = Read(path, false);
        if (!g_values) g_values = Values{};
    }
    return *g_values;
}

}  // namespace

std::string HelperSettings::WebRequestUserName() { return Get().userName; }
std::string HelperSettings::WebRequestPassword() { return Get().password; }
std::string HelperSettings::HomePageUrl() { return Get().homePage; }

bool HelperSettings::Load(const std::string& path) {
    auto values = Read(path, true);
    // A failed load keeps the values already cached.
    if (!values) return false;
    g_values = std::move(values);
    return true;
}

void HelperSettings::ResetForTests() { g_values.reset(); }
