#pragma once
// The low-memory sweeper (a framework manager under "ABExtensionManager"):
// on a low-memory device it sweeps the delayed-removal list when a delayed
// bundle becomes due, instead of waiting for the loader's own sweep.
#include <cstdint>
#include <memory>
#include <stack>

#include "client/content/assetbundle/Load/LoadedAB.h"
#include "client/script/Framework/Core/Manager.h"
#include "engine/core/Event.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleLoader;

class AssetBundleExtManager : public Manager {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetLowDelayRemove(bool on_off);
    void OnDelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& loadedAB);

    bool AutoCheck() const { return mAutoCheck; }
    // Due times waiting, top first.
    std::stack<int32_t> Pending() const { return mStack; }

private:
    void Unsubscribe();

    bool mAutoCheck = false;
    std::stack<int32_t> mStack;
    std::weak_ptr<AssetBundleLoader> subscribedLoader_;
    engine::EventHandle handle_ = 0;
};

}  // namespace KrelGame::AssetBundleModule
