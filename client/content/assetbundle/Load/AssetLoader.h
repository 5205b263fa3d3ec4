#pragma once
// The reader of packaged and downloaded files: start-up configs and images
// through the engine's web requests, and bundles. Reads run as routines whose
// final value is the result.
//
// A failed read (request, deciphering, decoding or deserializing) logs its
// line and ends with no value; nothing is thrown to the waiter.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/assetbundle/Load/AssetEncryption.h"
#include "client/content/json/JsonManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Routine.h"

namespace KrelGame::AssetBundleModule {

// A finished request: the URL, the error text (empty on success), the body.
class RequestHolder {
public:
    std::string url;
    std::string error;
    std::vector<uint8_t> bytes;
};

class AssetLoader {
public:
    AssetLoader();
    virtual ~AssetLoader() = default;

    // Deciphering settings; may be null (files are then read as stored).
    std::shared_ptr<AssetEncryption> encryption;
    // The packaged folder followed by "/".
    std::string StreamingRoot;

    // The text at ParseUrl(fullFilePath).
    engine::Task<std::optional<std::string>> LoadString(std::string fullFilePath, bool simplifyLog,
                                                        bool isCheckEncryptor);
    // StreamingRoot + configName, read as a T.
    template <class T>
    engine::Task<std::optional<T>> LoadConfig(std::string configName, bool simplifyLog, bool isCheckEncryptor);
    // StreamingRoot + configName decoded into a new texture.
    engine::Task<std::shared_ptr<engine::Texture2D>> LoadTexture(std::string configName, bool isCheckEncryptor);

    bool CheckFileIsEncryptor() const { return encryption && encryption->IsEncryptor(); }
    // Throw DESError when deciphering fails.
    std::string DecryptorByString(std::string_view text) const;
    std::vector<uint8_t> DecryptorImageByBytes(std::span<const uint8_t> bytes) const;
    int32_t GetXORKey() const { return encryption ? encryption->XORKey : 0; }

    // The bundle file `abName` as the file table places it; null when it
    // cannot be read.
    virtual engine::Task<engine::AssetBundle*> LoadBundle(std::string abName) = 0;
    virtual std::string ParseUrl(const std::string& url) const { return url; }

protected:
    // The text of a finished request, deciphered when asked; logs and gives
    // nothing on failure.
    std::optional<std::string> ReadText(const std::string& url, const std::string& error,
                                        const std::vector<uint8_t>& bytes, bool simplifyLog,
                                        bool isCheckEncryptor) const;
    static engine::Task<std::shared_ptr<RequestHolder>> Fetch(std::string url);
    static void LogConfigFailure(const std::string& url, std::string_view error);
};

template <class T>
engine::Task<std::optional<T>> AssetLoader::LoadConfig(std::string configName, bool simplifyLog,
                                                       bool isCheckEncryptor) {
    const std::string url = StreamingRoot + configName;
    auto request = co_await Fetch(url);
    auto text = ReadText(url, request->error, request->bytes, simplifyLog, isCheckEncryptor);
    if (!text) co_return std::nullopt;
    try {
        co_return Utilities::JsonManager::Deserialize<T>(std::string_view(*text));
    } catch (const std::exception& e) {
        LogConfigFailure(url, e.what());
        co_return std::nullopt;
    }
}

}  // namespace KrelGame::AssetBundleModule
