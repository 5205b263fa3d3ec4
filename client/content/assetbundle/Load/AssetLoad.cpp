#include "client/content/assetbundle/Load/AssetLoad.h"

namespace KrelGame::AssetBundleModule {

AssetLoad::AssetLoad(const std::string& assetName, engine::AssetBundle* bundle, std::optional<std::type_index> type,
                     AssetBundleDefine::AssetLoadCallBack callback,
                     AssetBundleDefine::AssetLoadCacheCallBack cacheCallBack)
    : name(assetName), m_kCacheAssetCallBack(std::move(cacheCallBack)), m_kBundle(bundle) {
    if (callback) m_kAssetCallBack.push_back(std::move(callback));
    if (bundle)
        m_kAssetBundleRequest = type ? bundle->LoadAssetWithSubAssetsAsync(assetName, *type)
                                     : bundle->LoadAssetWithSubAssetsAsync(assetName);
}

AssetLoad::AssetLoad(engine::AssetBundle* bundle, std::optional<std::type_index> type,
                     AssetBundleDefine::AssetLoadCallBack callback,
                     AssetBundleDefine::AssetLoadCacheCallBack cacheCallBack)
    : m_kCacheAssetCallBack(std::move(cacheCallBack)), m_kBundle(bundle) {
    if (callback) m_kAssetCallBack.push_back(std::move(callback));
    if (bundle) m_kAssetBundleRequest = type ? bundle->LoadAllAssetsAsync(*type) : bundle->LoadAllAssetsAsync();
}

void AssetLoad::AddCallBack(AssetBundleDefine::AssetLoadCallBack callback) {
    if (callback) m_kAssetCallBack.push_back(std::move(callback));
}

void AssetLoad::OnFinish() {
    std::vector<engine::Object*> objects;
    if (m_kAssetBundleRequest && m_kBundle.Get()) objects = m_kAssetBundleRequest->allAssets();
    auto callbacks = std::move(m_kAssetCallBack);
    auto cache = std::move(m_kCacheAssetCallBack);
    m_kAssetCallBack.clear();
    m_kAssetBundleRequest.reset();
    m_kBundle.Reset();
    AssetBundleDefine::AssetLoadCallBack all = [callbacks](engine::Object* o) {
        for (const auto& cb : callbacks) cb(o);
    };
    if (cache) cache(objects, all);
    else all(nullptr);
}

}  // namespace KrelGame::AssetBundleModule
