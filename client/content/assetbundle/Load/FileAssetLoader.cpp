#include "client/content/assetbundle/Load/FileAssetLoader.h"

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

std::string FileAssetLoader::ParseUrl(const std::string& url) const {
    if (url.find(':') != std::string::npos) return url;
    return std::string(Proto) + url;
}

engine::Task<engine::AssetBundle*> FileAssetLoader::LoadBundle(std::string abName) {
    const auto path = AssetBundleManager::GetAssetBundlePath(abName);
    if (!path) {
        engine::Log::Error("FileAssetLoader LoadBundle: no file for " + abName);
        co_return nullptr;
    }
    AssetBundleDefine::Log(Utilities::LogEnumType::Info, "FileAssetLoader LoadBundle:" + *path);
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    if (path->find(AssetBundleDefine::SPath_Url()) != std::string::npos) {
        // A packaged copy: read whole, decoded in memory.
        std::shared_ptr<AssetBundleConfig> config = Locator::Inst() ? Locator::Config() : nullptr;
        const int32_t xorKey = config ? config->XORKey : 0;
        request = xorKey != 0 ? StreamingAssetsLoader::LoadXORBundle(*path, xorKey) : StreamingAssetsLoader::LoadBundle(*path);
    } else {
        request = engine::AssetBundle::LoadFromFileAsync(*path);
    }
    if (!request) co_return nullptr;
    // A named awaiter: a temporary one holding a shared_ptr is destroyed twice by this compiler.
    engine::WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
    co_return request->assetBundle();
}

}  // namespace KrelGame::AssetBundleModule
