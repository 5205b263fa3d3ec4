#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/XORFileStream.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

std::shared_ptr<engine::WebRequest> StreamingAssetsLoader::WebRequestLoadSync(const std::string& filePath) {
    auto request = engine::WebRequest::Get(filePath);
    request->SendBlocking();
    if (!request->error().empty()) {
        engine::Log::Error(engine::Format("[StreamingAssetsLoader] WebRequest加载文件失败：{0}\n{1}", request->error(), filePath));
        return nullptr;
    }
    return request;
}

std::optional<std::vector<uint8_t>> StreamingAssetsLoader::ReadAll(const std::string& filePath) {
    auto request = WebRequestLoadSync(filePath);
    if (!request) return std::nullopt;
    return request->TakeData();
}

std::optional<std::string> StreamingAssetsLoader::LoadString(const std::string& filePath, const StringCallback& callback) {
    auto request = WebRequestLoadSync(filePath);
    std::optional<std::string> text;
    if (request) text = request->text();
    if (callback) callback(text);
    return text;
}

engine::Routine StreamingAssetsLoader::LoadStreamingString(std::string filePath, StringCallback callback) {
    auto text = co_await AssetBundleLoad::Loader()->LoadString(filePath, false, true);
    if (callback) callback(text);
}

std::shared_ptr<engine::AssetBundleCreateRequest> StreamingAssetsLoader::LoadBundle(const std::string& filePath) {
    auto bytes = ReadAll(filePath);
    if (!bytes) return nullptr;
    return engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
}

std::shared_ptr<engine::AssetBundleCreateRequest> StreamingAssetsLoader::LoadXORBundle(const std::string& filePath,
                                                                                       int32_t xorKey) {
    auto bytes = ReadAll(filePath);
    if (!bytes) return nullptr;
    XORFileStream::XOR(*bytes, xorKey);
    return engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
}

engine::AssetBundle* StreamingAssetsLoader::LoadBundleSync(const std::string& filePath) {
    auto bytes = ReadAll(filePath);
    if (!bytes) return nullptr;
    return engine::AssetBundle::LoadFromMemory(std::move(*bytes));
}

engine::AssetBundle* StreamingAssetsLoader::LoadXORBundleSync(const std::string& filePath, int32_t xorKey) {
    auto bytes = ReadAll(filePath);
    if (!bytes) return nullptr;
    XORFileStream::XOR(*bytes, xorKey);
    return engine::AssetBundle::LoadFromMemory(std::move(*bytes));
}

}  // namespace KrelGame::AssetBundleModule
