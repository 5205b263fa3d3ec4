#pragma once
// The shared reader's class: plain paths become "file://" URLs; packaged
// bundle copies are read whole and decoded, downloaded ones loaded from file.
#include "client/content/assetbundle/Load/AssetLoader.h"

namespace KrelGame::AssetBundleModule {

class FileAssetLoader : public AssetLoader {
public:
    static constexpr std::string_view Proto = "file://";

    engine::Task<engine::AssetBundle*> LoadBundle(std::string abName) override;
    // Unchanged when the URL holds ':' anywhere.
    std::string ParseUrl(const std::string& url) const override;
};

}  // namespace KrelGame::AssetBundleModule
