/*
 * Sweeps the loader's delayed-removal list on a low-memory device once a delayed bundle is due.
 * Start subscribes to the loader's delay event, the handler pushes due times on mStack, and Update
 * compares the top one with the clock, runs the sweep and pops it.
 */
#include "client/content/assetbundle/Load/AssetBundleExtManager.h"

#include <cmath>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/platform/Device/DeviceTool.h"
#include "engine/core/Time.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleExtManager::Start() { SetLowDelayRemove(false); }

// On a low-memory device the argument changes nothing: the first call subscribes and later ones
// find mAutoCheck set.
void AssetBundleExtManager::SetLowDelayRemove(bool on_off) {
    const DeviceLevel level = DeviceTool::MemoryLevel();
    if (level == DeviceLevel::Low && !mAutoCheck) {
        auto loader = AssetBundleManager::EnsureLoader();
        mAutoCheck = true;
        subscribedLoader_ = loader;
        handle_ = loader->OnDelayRemoveAssetBundle.Add(
            [this](std::shared_ptr<LoadedAB> ab) { OnDelayRemoveAssetBundle(ab); });
    }
    if (mAutoCheck && !on_off && level != DeviceLevel::Low) {
        mAutoCheck = false;
        Unsubscribe();
    }
}

void AssetBundleExtManager::OnDelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& loadedAB) {
    if (!loadedAB) return;
    // Rounding up keeps the sweep from coming too early: a time of 12.3 waits as 13, when the
    // record counts as due.
    const auto due = static_cast<int32_t>(std::ceil(loadedAB->DelayRemoveTime));
    if (mStack.empty() || mStack.top() != due) mStack.push(due);
}

void AssetBundleExtManager::Update() {
    if (!mAutoCheck || mStack.empty()) return;
    if (engine::Time::realtimeSinceStartup() < float(mStack.top())) return;
    if (auto loader = AssetBundleManager::loader) loader->CheckDelayRemoveAB();
    mStack.pop();
}

void AssetBundleExtManager::Unsubscribe() {
    if (auto loader = subscribedLoader_.lock()) loader->OnDelayRemoveAssetBundle.Remove(handle_);
    subscribedLoader_.reset();
    handle_ = 0;
}

void AssetBundleExtManager::OnDestroy() {
    if (mAutoCheck) Unsubscribe();
}

}  // namespace KrelGame::AssetBundleModule
