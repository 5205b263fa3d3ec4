#include "client/content/assetbundle/Load/AssetBundleLoad.h"

#include "client/content/assetbundle/Load/FileAssetLoader.h"

namespace KrelGame::AssetBundleModule {

const std::shared_ptr<AssetLoader>& AssetBundleLoad::Loader() {
    if (!loader_) {
        loader_ = std::make_shared<FileAssetLoader>();
        if (source_) loader_->encryption = source_();
    }
    return loader_;
}

void AssetBundleLoad::SetEncryptionSource(EncryptionSource source) {
    source_ = std::move(source);
    if (loader_ && source_) loader_->encryption = source_();
}

void AssetBundleLoad::ResetForTests() {
    loader_.reset();
    source_ = {};
}

}  // namespace KrelGame::AssetBundleModule
