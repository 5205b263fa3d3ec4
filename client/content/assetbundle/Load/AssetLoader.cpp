#include "client/content/assetbundle/Load/AssetLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace KrelGame::AssetBundleModule {

AssetLoader::AssetLoader() : StreamingRoot(engine::Application::streamingAssetsPath() + "/") {}

engine::Task<std::shared_ptr<RequestHolder>> AssetLoader::Fetch(std::string url) {
    auto request = engine::WebRequest::Get(url);
    request->Send();
    // A named awaiter: a temporary one holding a shared_ptr is destroyed twice by this compiler.
    engine::WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
    auto holder = std::make_shared<RequestHolder>();
    holder->url = std::move(url);
    holder->error = request->error();
    if (holder->error.empty()) holder->bytes = request->TakeData();
    co_return holder;
}

void AssetLoader::LogConfigFailure(const std::string& url, std::string_view error) {
    engine::Log::Error("加载包体配置失败，路径：" + url + "，错误：" + std::string(error));
}

std::optional<std::string> AssetLoader::ReadText(const std::string& url, const std::string& error,
                                                 const std::vector<uint8_t>& bytes, bool simplifyLog,
                                                 bool isCheckEncryptor) const {
    if (!error.empty()) {
        LogConfigFailure(url, error);
        return std::nullopt;
    }
    std::string text(bytes.begin(), bytes.end());
    if (isCheckEncryptor && CheckFileIsEncryptor()) {
        try {
            text = DecryptorByString(text);
        } catch (const std::exception& e) {
            LogConfigFailure(url, e.what());
            return std::nullopt;
        }
        // Deciphered texts stay out of the log.
        engine::Log::Info("加载包体配置成功，路径：" + url + "，长度：" + std::to_string(text.size()));
        return text;
    }
    if (simplifyLog)
        engine::Log::Info("加载包体配置成功，路径：" + url);
    else
        engine::Log::Info("加载包体配置成功，路径：" + url + "，配置：\n" + text);
    return text;
}

engine::Task<std::optional<std::string>> AssetLoader::LoadString(std::string fullFilePath, bool simplifyLog,
                                                                 bool isCheckEncryptor) {
    const std::string url = ParseUrl(fullFilePath);
    auto request = co_await Fetch(url);
    co_return ReadText(url, request->error, request->bytes, simplifyLog, isCheckEncryptor);
}

engine::Task<std::shared_ptr<engine::Texture2D>> AssetLoader::LoadTexture(std::string configName,
                                                                          bool isCheckEncryptor) {
    const std::string path = StreamingRoot + configName;
    auto request = co_await Fetch(path);
    if (!request->error.empty()) {
        engine::Log::Error("加载包体图片失败，路径：" + path + "，错误：" + request->error);
        co_return nullptr;
    }
    engine::Log::Info("加载包体图片成功，路径：" + path);
    std::vector<uint8_t> bytes = std::move(request->bytes);
    try {
        if (isCheckEncryptor && CheckFileIsEncryptor()) bytes = DecryptorImageByBytes(bytes);
    } catch (const std::exception& e) {
        engine::Log::Error("加载包体图片失败，路径：" + path + "，错误：" + e.what());
        co_return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    std::string error;
    if (!texture->LoadImage(bytes, &error)) {
        engine::Log::Error("加载包体图片失败，路径：" + path + "，错误：" + error);
        co_return nullptr;
    }
    co_return texture;
}

std::string AssetLoader::DecryptorByString(std::string_view text) const {
    return CheckFileIsEncryptor() ? encryption->GetDecryptString(text) : std::string(text);
}

std::vector<uint8_t> AssetLoader::DecryptorImageByBytes(std::span<const uint8_t> bytes) const {
    return CheckFileIsEncryptor() ? encryption->GetDecryptBytes(bytes) : std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace KrelGame::AssetBundleModule
