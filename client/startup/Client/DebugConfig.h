#pragma once
// The located group's debug and tuning switches ("debug.json"). A missing
// key keeps its default.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class DebugConfig {
public:
    bool log_view_flag = false;
    int32_t show_log_view_year_before = 2013;
    bool gm_view_flag = false;
    bool pay_debug_flag = false;
    std::string pay_debug_flag_value = "1";
    int32_t max_mb_download_silently = 10;
    bool show_clear_cache_btn = true;
    bool is_review_mode = false;

    // The loaded record; logs "[DebugConfig]not initialize" and gives null
    // while none is loaded.
    static DebugConfig* Instance();
    // The loaded record or null, without the warning.
    static DebugConfig* Loaded() { return instance_.get(); }
    static bool ShowClearCacheBtn();
    // Parses the bytes and makes them the instance; a failure is logged and
    // leaves the previous instance in place.
    static bool Init(std::string_view bytes);
    // Reads the file's text with the client's file key (an absent file reads
    // as empty text, which fails), keeps it in jsonFile and parses it.
    static bool InitFromPath(const std::string& path);

    // The text last read by InitFromPath.
    static inline std::string jsonFile;

    static void ResetForTests() {
        instance_.reset();
        jsonFile.clear();
    }

private:
    static inline std::unique_ptr<DebugConfig> instance_;
};
