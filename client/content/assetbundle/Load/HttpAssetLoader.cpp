#include "client/content/assetbundle/Load/HttpAssetLoader.h"

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

engine::Task<engine::AssetBundle*> HttpAssetLoader::LoadBundle(std::string abName) {
    const auto path = AssetBundleManager::GetAssetBundlePath(abName);
    if (!path) {
        engine::Log::Error("HttpAssetLoader LoadBundle: no file for " + abName);
        co_return nullptr;
    }
    AssetBundleDefine::Log(Utilities::LogEnumType::Info, "HttpAssetLoader LoadBundle:" + *path);
    auto fetched = co_await Fetch(*path);
    if (!fetched->error.empty()) {
        engine::Log::Error(engine::Format("Load AssetBundle error：{0}\n{1}", fetched->error, fetched->url));
        co_return nullptr;
    }
    // The engine has no bundle web request: open the fetched bytes.
    auto request = engine::AssetBundle::LoadFromMemoryAsync(std::move(fetched->bytes));
    // A named awaiter: a temporary one holding a shared_ptr is destroyed twice by this compiler.
    engine::WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
    co_return request->assetBundle();
}

}  // namespace KrelGame::AssetBundleModule
