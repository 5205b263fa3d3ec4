/*
 * Carries one bundle read from its start to a LoadedAB record, through a shared file reader. The
 * constructor starts the routine, IsDone steps it, ForceComplete takes its result once, and
 * OnFinish turns that into a record and hands over the waiting callbacks. A separate static path
 * opens a bundle synchronously.
 */
#include "client/content/assetbundle/Load/AssetBundleLoad.h"

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/FileAssetLoader.h"
#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

AssetBundleLoad::AssetBundleLoad(AssetBundleLoader& loader, const std::string& name_, const std::string& key,
                                 LoadedABType type, AssetBundleDefine::AssetBundleLoadCallBack callback)
    : name(name_), m_sDependenciesBy(key), m_eType(type), owner_(&loader), _loadItor(Loader()->LoadBundle(name_)) {
    if (callback) m_kCallBack.push_back(std::move(callback));
    if (!loader.manifest) {
        engine::Log::Error("[AssetBundleLoad]no AssetBundleManifestObject,name:" + name);
        return;
    }
    for (const auto& dep : loader.manifest->GetDirectDependencies(name))
        Dependeccies.push_back(loader.RemapVariantName(dep));
}

bool AssetBundleLoad::IsDone() {
    // Once the result has been taken the routine may no longer be valid, and taken_ then answers
    // for it.
    if (!_loadItor.valid()) return taken_;
    if (!_loadItor.IsDone()) _loadItor.MoveNext();
    return _loadItor.IsDone();
}

void AssetBundleLoad::ForceComplete() {
    if (taken_ || !_loadItor.valid()) return;
    if (!_loadItor.IsDone()) _loadItor.MoveNext();
    if (!_loadItor.IsDone()) return;
    taken_ = true;
    // A routine that ended in an exception leaves Bundle_ empty; OnFinish then logs the failure
    // and returns null.
    if (!_loadItor.exception()) Bundle_ = _loadItor.Result();
}

std::shared_ptr<LoadedAB> AssetBundleLoad::OnFinish(std::vector<AssetBundleDefine::AssetBundleLoadCallBack>& callbacks) {
    ForceComplete();
    // The callbacks leave before the bundle is checked, so the caller can tell the waiting
    // requesters about a failure too.
    callbacks = std::move(m_kCallBack);
    m_kCallBack.clear();
    auto* bundle = Bundle_.Get();
    if (!bundle) {
        engine::Log::Error("AB包加载失败：" + name);
        return nullptr;
    }
    auto record = std::make_shared<LoadedAB>(*owner_, bundle, m_sDependenciesBy, m_eType);
    auto& locator = Locator::Inst();
    if (m_eType == LoadedABType::RESIDENT && locator && locator->NeedCacheAllAssetsForResident(record->name))
        record->CacheAllAssets();
    return record;
}

void AssetBundleLoad::AddCallBack(AssetBundleDefine::AssetBundleLoadCallBack callback) {
    if (callback) m_kCallBack.push_back(std::move(callback));
}

engine::AssetBundle* AssetBundleLoad::LoadAssetbundleSync(const std::string& path, const std::string& name) {
    std::optional<AssetBundleFileInfo> info;
    if (auto& files = AssetBundleManager::fileManager) info = files->GetABFileInfo(name);
    // A file with no table record, or with a non-zero inAppAssetMark, is opened as it stands. The
    // others go through StreamingAssetsLoader, with the XOR step when the configured key is not 0.
    if (!info || info->inAppAssetMark != 0) return engine::AssetBundle::LoadFromFile(path);
    auto& locator = Locator::Inst();
    const int32_t xorKey = locator ? Locator::Config()->XORKey : 0;
    return xorKey != 0 ? StreamingAssetsLoader::LoadXORBundleSync(path, xorKey)
                       : StreamingAssetsLoader::LoadBundleSync(path);
}

const std::shared_ptr<AssetLoader>& AssetBundleLoad::Loader() {
    if (!loader_) {
        loader_ = std::make_shared<FileAssetLoader>();
        if (source_) loader_->encryption = source_();
    }
    return loader_;
}

void AssetBundleLoad::SetEncryptionSource(EncryptionSource source) {
    source_ = std::move(source);
    // An empty source leaves an existing reader with the encryption it already has.
    if (loader_ && source_) loader_->encryption = source_();
}

void AssetBundleLoad::ResetForTests() {
    loader_.reset();
    source_ = {};
}

}  // namespace KrelGame::AssetBundleModule
