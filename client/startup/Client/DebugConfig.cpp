/*
 * Loads the debug switches from JSON into a single owned record that the static accessors read.
 * InitFromPath deciphers the file with Client's key texts and hands the text to Init, which swaps
 * the record in only when everything has been read.
 */
#include "client/startup/Client/DebugConfig.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "client/content/utilities/FileHelper.h"
#include "client/startup/Client/Client.h"
#include "engine/core/Log.h"

DebugConfig* DebugConfig::Instance() {
    if (!instance_) engine::Log::Warning("[DebugConfig]not initialize");
    return instance_.get();
}

// False while no record is loaded, although the field itself defaults to true.
bool DebugConfig::ShowClearCacheBtn() { return instance_ && instance_->show_clear_cache_btn; }

bool DebugConfig::Init(std::string_view bytes) {
    try {
        nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end());
        if (!j.is_object()) throw std::runtime_error("debug.json is not a JSON object");
        auto cfg = std::make_unique<DebugConfig>();
        auto read = [&j](const char* key, auto& field) {
            // An absent or null key leaves the default; a value that cannot convert throws, and
            // the whole new record is dropped.
            if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(field);
        };
        read("log_view_flag", cfg->log_view_flag);
        read("show_log_view_year_before", cfg->show_log_view_year_before);
        read("gm_view_flag", cfg->gm_view_flag);
        read("pay_debug_flag", cfg->pay_debug_flag);
        read("pay_debug_flag_value", cfg->pay_debug_flag_value);
        read("max_mb_download_silently", cfg->max_mb_download_silently);
        read("show_clear_cache_btn", cfg->show_clear_cache_btn);
        read("is_review_mode", cfg->is_review_mode);
        instance_ = std::move(cfg);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[DebugConfig]init failed: ") + e.what());
        return false;
    }
}

bool DebugConfig::InitFromPath(const std::string& path) {
    try {
        // If the read throws, jsonFile keeps its earlier text. If only the parse fails, it already
        // holds the new text while the old instance stays.
        jsonFile = KrelGame::Utilities::FileHelper::ReadFileText(path, Client::GetFileDESKey(), Client::GetFileDESIV());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[DebugConfig]init failed: ") + e.what());
        return false;
    }
    return Init(std::string_view(jsonFile));
}
