#pragma once
// Bundle and asset loading with dependencies, variants and reference counts.
// For now it keeps the loads in flight as a count, the asset-to-bundle
// dictionary, the quick-remove set, the active variants and the manifest.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/LoadedAB.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/core/Event.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleLoader {
public:
    virtual ~AssetBundleLoader() = default;

    // Takes the active variants from the locator.
    virtual void Initialize();
    // The two per-frame steps: pending bundle loads, then pending asset loads.
    virtual void UpdateAssetBundleLoad() {}
    virtual void UpdateAssetLoad() {}

    // True while any bundle or asset load is pending.
    bool IsLoadingAB() const { return loadingCount_ > 0; }
    // Called by the load pipeline as a load starts and ends.
    void BeginLoad() { ++loadingCount_; }
    void EndLoad() {
        if (loadingCount_ > 0) --loadingCount_;
    }

    // Drops every pending load and clears the loader's sets.
    virtual void Reset();

    // The bundle the asset dictionary lists for the lower-cased name; empty when unknown.
    std::string GetBundleName(const std::string& assetName) const;
    void AddQuickRemoveBundle(const std::string& bundleName) { QuickRemoveBundles.insert(bundleName); }
    bool NeedQuickRemove(const std::string& bundleName) const { return QuickRemoveBundles.count(bundleName) != 0; }

    const std::vector<std::string>& ActiveVariants() const { return activeVariants_; }
    void SetActiveVariants(std::vector<std::string> variants) { activeVariants_ = std::move(variants); }
    // Lower-cased; a bundle with a variant copy for an active variant answers that copy's name.
    std::string RemapVariantName(const std::string& assetBundleName) const;

    // Unloads the delayed bundles that are due.
    virtual void CheckDelayRemoveAB() {}

    // Raised when a bundle joins the delayed-removal list.
    engine::Event<std::shared_ptr<LoadedAB>> OnDelayRemoveAssetBundle;

    // Lower-cased asset name -> bundle name.
    std::map<std::string, std::string> assetDict;
    std::set<std::string> QuickRemoveBundles;
    std::shared_ptr<engine::AssetBundleManifest> manifest;

private:
    int32_t loadingCount_ = 0;
    std::vector<std::string> activeVariants_;
};

}  // namespace KrelGame::AssetBundleModule
