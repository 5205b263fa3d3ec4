#pragma once
// Blocking reads of packaged files and bundle copies: the caller's thread is
// held until the engine has read the file. A failed read logs one error line
// and gives null.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/core/Routine.h"
#include "engine/web/WebRequest.h"

namespace KrelGame::AssetBundleModule {

class StreamingAssetsLoader {
public:
    using StringCallback = std::function<void(const std::optional<std::string>&)>;

    // The finished request, or null after the error line.
    static std::shared_ptr<engine::WebRequest> WebRequestLoadSync(const std::string& filePath);
    // The file's text; the callback, when given, gets it first (null on failure).
    static std::optional<std::string> LoadString(const std::string& filePath, const StringCallback& callback = {});
    // The shared reader's routine read, then the callback.
    static engine::Routine LoadStreamingString(std::string filePath, StringCallback callback);

    // The engine's load from memory of the whole file; null when it cannot be read.
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundle(const std::string& filePath);
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadXORBundle(const std::string& filePath, int32_t xorKey);
    static engine::AssetBundle* LoadBundleSync(const std::string& filePath);
    static engine::AssetBundle* LoadXORBundleSync(const std::string& filePath, int32_t xorKey);

private:
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& filePath);
};

}  // namespace KrelGame::AssetBundleModule
