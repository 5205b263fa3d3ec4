#pragma once
// A pending bundle load (completed by the load pipeline) and the one shared
// file reader.
#include <functional>
#include <memory>
#include <string>

#include "client/content/assetbundle/Load/AssetLoader.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleLoad {
public:
    using EncryptionSource = std::function<std::shared_ptr<AssetEncryption>()>;

    // The shared reader (a FileAssetLoader), made on first use with the
    // encryption source's answer.
    static const std::shared_ptr<AssetLoader>& Loader();
    // Where the shared reader takes its deciphering settings; applied to a
    // reader that exists already.
    static void SetEncryptionSource(EncryptionSource source);
    static void ResetForTests();

private:
    static inline std::shared_ptr<AssetLoader> loader_;
    static inline EncryptionSource source_;
};

}  // namespace KrelGame::AssetBundleModule
