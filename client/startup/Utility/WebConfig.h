#pragma once
// "web_config.json": the located group's web configuration. Every field is
// open to the scripts, read and write.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

class WebConfig {
public:
    // A pay callback address per SDK and channel.
    struct Channel {
        int32_t sdk_id = 0;
        int32_t channel_id = 0;
        std::string pay_callback_url;
    };

    // Development placeholders; deployments set their own.
    std::string battle_error_upload_ip = "127.0.0.1";
    std::string battle_replay_ip = "http://127.0.0.1/replay/";
    std::string config_type = "main";
    int32_t auto_download_ab = 0;
    int32_t download_ab_v2 = 0;
    std::optional<std::vector<std::string>> client_version_urls;
    std::vector<std::string> languages{"Chinese"};
    std::vector<Channel> channels;
    int32_t exception_switch = 0;
    int32_t battle_error_upload_port = 22;
    int32_t download_config_type = 0;
    std::optional<std::string> version_min;
    std::optional<std::string> version_max;
    std::optional<std::string> patch_url;
    std::optional<std::vector<std::string>> patch_urls;
    std::optional<std::string> bourse_ip;

    // Throws JsonError for text that is not the file's shape.
    static WebConfig Parse(std::string_view text);

    // The singleton; made with the defaults (and a warning) when none was.
    static WebConfig& Instance();
    static bool HasInstance();
    // The text the singleton was made from.
    static const std::string& jsonFile();
    // Reads the file and makes the singleton from it. A missing file or text
    // that does not parse is logged and answers false; the singleton stays.
    static bool Init(const std::string& path);
    // Makes the singleton from text; throws JsonError (the singleton stays).
    static bool InitInstance(std::string_view text);
    static void ResetForTests();

    // The singleton's bounds; an absent or empty one logs an error first.
    static std::optional<std::string> VersionMin();
    static std::optional<std::string> VersionMax();

    // "patch_url"; throws std::runtime_error when it is absent or empty.
    std::string GetPatchServerUrl() const;
    // "patch_urls", else "patch_url" alone, else nothing (logged).
    std::optional<std::vector<std::string>> GetPatchServerUrls() const;
};
KREL_JSON_RECORD(WebConfig::Channel, sdk_id, channel_id, pay_callback_url)
KREL_JSON_RECORD(WebConfig, battle_error_upload_ip, battle_replay_ip, config_type, auto_download_ab, download_ab_v2,
                 client_version_urls, languages, channels, exception_switch, battle_error_upload_port,
                 download_config_type, version_min, version_max, patch_url, patch_urls, bourse_ip)

}  // namespace KrelGame::StartUp
