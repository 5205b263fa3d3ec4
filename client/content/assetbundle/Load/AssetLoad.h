#pragma once
// One pending asynchronous asset request on a loaded bundle.
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Ref.h"

namespace KrelGame::AssetBundleModule {

class AssetLoad {
public:
    AssetLoad(const std::string& assetName, engine::AssetBundle* bundle, std::optional<std::type_index> type,
              AssetBundleDefine::AssetLoadCallBack callback, AssetBundleDefine::AssetLoadCacheCallBack cacheCallBack);
    // Every asset of the bundle (of the type when given).
    AssetLoad(engine::AssetBundle* bundle, std::optional<std::type_index> type,
              AssetBundleDefine::AssetLoadCallBack callback, AssetBundleDefine::AssetLoadCacheCallBack cacheCallBack);

    bool IsDone() const { return !m_kAssetBundleRequest || m_kAssetBundleRequest->isDone(); }
    void OnFinish();
    void AddCallBack(AssetBundleDefine::AssetLoadCallBack callback);

    std::string name;

private:
    std::shared_ptr<engine::AssetBundleRequest> m_kAssetBundleRequest;
    std::vector<AssetBundleDefine::AssetLoadCallBack> m_kAssetCallBack;
    AssetBundleDefine::AssetLoadCacheCallBack m_kCacheAssetCallBack;
    engine::Ref<engine::AssetBundle> m_kBundle;
};

}  // namespace KrelGame::AssetBundleModule
