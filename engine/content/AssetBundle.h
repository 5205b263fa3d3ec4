#pragma once
// A loaded bundle (see BundleArchive.h for the file format). Every bundle is known by the name recorded inside it;
// two bundles of one name cannot be loaded at once. Assets are decoded on their first load only and the same object
// is returned until it is unloaded. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/AssetTypes.h"
#include "engine/content/AsyncOperation.h"
#include "engine/content/BundleArchive.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation {
public:
    // Null until done, and null when the load failed or the bundle was unloaded since.
    AssetBundle* assetBundle() const { return bundle_.Get(); }

private:
    friend class AssetBundle;
    bool Step() override;
    std::string path_;
    std::vector<uint8_t> memory_;
    bool fromMemory_ = false;
    Ref<AssetBundle> bundle_;
};

class AssetBundleRequest : public AsyncOperation {
public:
    // The asset asked for (null when none, or once it was unloaded).
    Object* asset() const;
    // For a one-asset request: the asset and its sub-assets.
    std::vector<Object*> allAssets() const;

private:
    friend class AssetBundle;
    bool Step() override;
    enum class Kind { One, WithSubAssets, All } kind_ = Kind::One;
    Ref<AssetBundle> bundle_;
    std::string name_;
    std::optional<int> classId_;
    std::vector<std::shared_ptr<Object>> results_;
};

class AssetBundle : public Object {
public:
    ~AssetBundle() override;

    // Null (with an error logged) for a missing, foreign, corrupt or truncated file, or when a bundle of the same
    // name is loaded already.
    static AssetBundle* LoadFromFile(const std::string& path);
    static AssetBundle* LoadFromMemory(std::vector<uint8_t> bytes);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static AssetBundle* FindLoaded(std::string_view bundleName);
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    bool isStreamedSceneAssetBundle() const { return archive_->holdsScenes(); }
    // Names of the main assets, as stored.
    std::vector<std::string> GetAllAssetNames() const;
    // Names of the scenes the bundle holds.
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(std::string_view assetName) const;
    const BundleArchive& archive() const { return *archive_; }

    // Unknown names, and assets not of the asked type, answer null.
    Object* LoadAsset(std::string_view assetName);
    Object* LoadAsset(std::string_view assetName, std::type_index type);
    template <class T>
    T* LoadAsset(std::string_view assetName) {
        return dynamic_cast<T*>(LoadAsset(assetName, std::type_index(typeid(T))));
    }
    // The main asset and its sub-assets (a texture and the sprites cut from it).
    std::vector<Object*> LoadAssetWithSubAssets(std::string_view assetName);
    std::vector<Object*> LoadAssetWithSubAssets(std::string_view assetName, std::type_index type);
    std::vector<Object*> LoadAllAssets();
    std::vector<Object*> LoadAllAssets(std::type_index type);
    template <class T>
    std::vector<T*> LoadAllAssets() {
        std::vector<T*> out;
        for (Object* o : LoadAllAssets(std::type_index(typeid(T))))
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }

    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName, std::type_index type);
    std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string_view assetName);
    std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string_view assetName, std::type_index type);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync();
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type);

    // Drops the bundle; with true the objects loaded from it are destroyed too, with false they stay alive until
    // nothing holds them and unused assets are unloaded. The bundle object is gone afterwards.
    void Unload(bool unloadAllLoadedObjects);

    // The shared object of a loaded asset (keeps an asset alive across "unload unused assets").
    std::shared_ptr<Object> SharedAsset(const Object* asset) const;
    // Drops one loaded asset object; a later load decodes it again. False when it is not from this bundle.
    bool UnloadAsset(const Object* asset);

protected:
    void OnObjectDestroyed() override;

private:
    explicit AssetBundle(std::unique_ptr<BundleArchive> archive);
    static AssetBundle* Adopt(std::unique_ptr<BundleArchive> archive, const std::string& source);
    std::optional<int> ClassFilter(std::type_index type) const;
    bool Matches(size_t index, const std::optional<int>& classId) const;
    std::optional<size_t> FindEntry(std::string_view name, const std::optional<int>& classId, bool mainOnly) const;
    std::shared_ptr<Object> LoadAt(size_t index);
    std::vector<std::shared_ptr<Object>> Collect(AssetBundleRequest& req);
    friend class AssetBundleRequest;

    std::unique_ptr<BundleArchive> archive_;
    std::vector<std::shared_ptr<Object>> objects_;
    bool unloading_ = false;
};

}  // namespace engine
