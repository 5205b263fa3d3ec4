#pragma once
// The bundle download scheduler. For now the front's lifecycle calls and the
// special-download test; the download groups come with the scheduler itself.
#include <set>
#include <string>

namespace KrelGame::AssetBundleModule {

class AssetBundleUpdater {
public:
    virtual ~AssetBundleUpdater() = default;
    virtual void Initialize() {}
    virtual void OnUpdate() {}
    virtual void Stop() {}
    // True when the foreground group has already downloaded the bundle.
    bool IsSpecialDownloaded(const std::string& abName) const { return specialDownloaded.count(abName) != 0; }

    std::set<std::string> specialDownloaded;
};

}  // namespace KrelGame::AssetBundleModule
