#pragma once
// Bundle and asset loading with dependencies, variants and reference counts.
// For now it keeps the loads in flight as a count, the asset-to-bundle
// dictionary and the quick-remove set.
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace KrelGame::AssetBundleModule {

class AssetBundleLoader {
public:
    // True while any bundle or asset load is pending.
    bool IsLoadingAB() const { return loadingCount_ > 0; }
    // Called by the load pipeline as a load starts and ends.
    void BeginLoad() { ++loadingCount_; }
    void EndLoad() {
        if (loadingCount_ > 0) --loadingCount_;
    }

    // Drops every pending load and clears the loader's sets.
    void Reset();

    // The bundle the asset dictionary lists for the lower-cased name; empty when unknown.
    std::string GetBundleName(const std::string& assetName) const;
    void AddQuickRemoveBundle(const std::string& bundleName) { QuickRemoveBundles.insert(bundleName); }
    bool NeedQuickRemove(const std::string& bundleName) const { return QuickRemoveBundles.count(bundleName) != 0; }

    // Lower-cased asset name -> bundle name.
    std::map<std::string, std::string> assetDict;
    std::set<std::string> QuickRemoveBundles;

private:
    int32_t loadingCount_ = 0;
};

}  // namespace KrelGame::AssetBundleModule
