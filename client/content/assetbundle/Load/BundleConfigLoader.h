#pragma once
// Packaged start-up configs read as typed records.
#include <functional>
#include <optional>
#include <string>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/json/JsonManager.h"
#include "client/content/utilities/CoRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace KrelGame::Resource {

class BundleConfigLoader {
public:
    template <class T>
    using ConfigCallback = std::function<void(std::optional<T>)>;

    // Blocking; the whole text is logged. Null after an error line.
    template <class T>
    static std::optional<T> LoadBundleConfig(const std::string& configName) {
        const std::string url = engine::Application::streamingAssetsPath() + "/" + configName;
        auto request = engine::WebRequest::Get(url);
        request->SendBlocking();
        if (!request->error().empty()) {
            engine::Log::Error("加载包体配置失败，路径：" + url + "，错误：" + request->error());
            return std::nullopt;
        }
        const std::string text = request->text();
        engine::Log::Info("加载包体配置成功，路径：" + url + "，配置：\n" + text);
        try {
            return Utilities::JsonManager::Deserialize<T>(std::string_view(text));
        } catch (const std::exception& e) {
            engine::Log::Error("加载包体配置失败，路径：" + url + "，错误：" + e.what());
            return std::nullopt;
        }
    }

    // Starts LoadStreamingConfig on the shared routine runner and returns.
    template <class T>
    static void LoadBundleConfigAsync(const std::string& configName, ConfigCallback<T> callback) {
        Utilities::CoRunner::Inst()->StartCoroutine(LoadStreamingConfig<T>(configName, std::move(callback)));
    }

    // The shared reader's read; the callback gets null when it failed.
    template <class T>
    static engine::Routine LoadStreamingConfig(std::string configName, ConfigCallback<T> callback) {
        auto loader = AssetBundleModule::AssetBundleLoad::Loader();
        std::optional<T> value = co_await loader->template LoadConfig<T>(configName, false, true);
        if (callback) callback(std::move(value));
    }
};

class BundleResourceLoader {
public:
    // Blocking read of a packaged image into a new texture; null after an
    // error line.
    static std::shared_ptr<engine::Texture2D> LoadBundleTexture(const std::string& configName);
};

}  // namespace KrelGame::Resource
