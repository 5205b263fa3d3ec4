#pragma once
// Platform folder, content version file and manifest reading of the bundle module.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetBundleManifest.h"

namespace KrelGame::AssetBundleModule {

class Utility {
public:
    static constexpr std::string_view AssetBundlesOutputPath = "AssetBundles";
    static constexpr std::string_view DownloadAssetBundlesPath = "DownloadAssetBundles";
    static constexpr std::string_view FallbackVersion = "0.1.0.1";

    // "Android" on the emulated device; none where the engine knows no player platform.
    static std::optional<std::string> GetPlatformName();
    static std::vector<uint8_t> EncryptBuff(std::span<const uint8_t> bytes, int32_t _iEncode);

    // Bounds on what the servers send. A version text is a few parts of digits: ten times the longest one in
    // the formats. A list or configuration file is a hundred times the largest one shipped.
    static constexpr size_t kMaxVersionLength = 64;
    static constexpr uint64_t kMaxListFileBytes = uint64_t(64) << 20;
    // What a version file may hold before it is not read at all (white space and a byte-order mark around it).
    static constexpr uint64_t kMaxVersionFileBytes = 4096;
    // A text from the network as it goes into a log line: its first 256 characters, then its full length.
    static std::string ForLog(std::string_view text);

    static bool IsVersionValid(const std::string& versionStr);
    static std::string GetStreamingAssetsClientVersionString();
    static std::string GetInstallClientVersion() { return GetStreamingAssetsClientVersionString(); }
    // The local content version; a missing or invalid local copy is replaced by the packaged one.
    static std::string GetClientVersion();
    static void SaveClientVersion(std::span<const uint8_t> bytes);
    static void SaveClientVersion(std::string_view text);

    // Null (after an error line) when the file is missing, empty or not a manifest.
    static std::shared_ptr<engine::AssetBundleManifest> GetAssetBundleManifestAtPath(const std::string& manifestPath);

    // Whole file as UTF-8 text with a leading byte-order mark dropped; none when it cannot be read.
    static std::optional<std::string> ReadText(const std::string& path);
    // The same, none also when the file holds more than `maxBytes`.
    static std::optional<std::string> ReadText(const std::string& path, uint64_t maxBytes);
};

}  // namespace KrelGame::AssetBundleModule
