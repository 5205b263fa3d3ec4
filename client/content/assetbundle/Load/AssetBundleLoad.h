#pragma once
// A pending asynchronous bundle load, and the one shared file reader.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetLoader.h"
#include "client/content/assetbundle/Load/LoadedAB.h"
#include "engine/core/Ref.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleLoad {
public:
    using EncryptionSource = std::function<std::shared_ptr<AssetEncryption>()>;

    // Starts the shared reader's routine for the bundle; the dependencies come from the loader's manifest.
    AssetBundleLoad(AssetBundleLoader& loader, const std::string& name, const std::string& key, LoadedABType type,
                    AssetBundleDefine::AssetBundleLoadCallBack callback);

    // Advances the read by one step; true once it has ended.
    bool IsDone();
    void ForceComplete();
    // The new record (null when the read failed) and the callbacks to run with it.
    std::shared_ptr<LoadedAB> OnFinish(std::vector<AssetBundleDefine::AssetBundleLoadCallBack>& callbacks);
    void AddCallBack(AssetBundleDefine::AssetBundleLoadCallBack callback);
    engine::AssetBundle* Bundle() const { return Bundle_.Get(); }

    // The engine's synchronous open of a bundle file as the file table places it; null when it cannot be read.
    static engine::AssetBundle* LoadAssetbundleSync(const std::string& path, const std::string& name);

    // The shared reader (a FileAssetLoader), made on first use with the
    // encryption source's answer.
    static const std::shared_ptr<AssetLoader>& Loader();
    // Where the shared reader takes its deciphering settings; applied to a
    // reader that exists already.
    static void SetEncryptionSource(EncryptionSource source);
    static void ResetForTests();

    std::string name;
    std::string m_sDependenciesBy;
    std::vector<std::string> Dependeccies;
    LoadedABType m_eType;
    std::string m_sPath;

private:
    AssetBundleLoader* owner_;
    std::vector<AssetBundleDefine::AssetBundleLoadCallBack> m_kCallBack;
    engine::Task<engine::AssetBundle*> _loadItor;
    engine::Ref<engine::AssetBundle> Bundle_;
    bool taken_ = false;

    static inline std::shared_ptr<AssetLoader> loader_;
    static inline EncryptionSource source_;
};

}  // namespace KrelGame::AssetBundleModule
