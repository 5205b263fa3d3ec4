#include "client/content/assetbundle/Load/BundleConfigLoader.h"

namespace KrelGame::Resource {

std::shared_ptr<engine::Texture2D> BundleResourceLoader::LoadBundleTexture(const std::string& configName) {
    const std::string path = engine::Application::streamingAssetsPath() + "/" + configName;
    auto request = engine::WebRequest::Get(path);
    request->SendBlocking();
    if (!request->error().empty()) {
        engine::Log::Error("加载包体图片失败，路径：" + path + "，错误：" + request->error());
        return nullptr;
    }
    engine::Log::Info("加载包体图片成功，路径：" + path);
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    std::string error;
    if (!texture->LoadImage(request->data(), &error)) {
        engine::Log::Error("加载包体图片失败，路径：" + path + "，错误：" + error);
        return nullptr;
    }
    return texture;
}

}  // namespace KrelGame::Resource
