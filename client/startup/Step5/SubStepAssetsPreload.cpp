#include "client/startup/Step5/SubStepAssetsPreload.h"

#include <exception>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

using AssetBundleModule::AssetBundleManager;

void SubStepAssetsPreload::Start() {
    StartUpSubStep::Start();
    auto loader = AssetBundleManager::loader;
    try {
        if (!loader) throw std::runtime_error("the bundle loader is not started");
        loader->LoadManifestAsset();
    } catch (const std::exception& e) {
        // The manifest is missing or invalid: the host's box, whose OK tries again.
        engine::Log::Error(std::string("[Login.Step5]加载资源清单失败：") + e.what());
        Pause();
        ShowMessageOk(MessageType::Unknown, StartUpErrorCode::RESOURCE_COMMON_ERROR, [this] {
            UnPause();
            Start();
        });
        return;
    }
    engine::Log::Info("[Login.Step5]开始预加载资源");
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    auto preload = assetsPreload.bundlePreload
                       ? assetsPreload.bundlePreload
                       : std::make_shared<AssetBundleModule::AssetBundleLoader::BundlePreload>();
    loader->PreloadOnStart(std::move(preload), [weak, this] {
        engine::Log::Info("[Login.Step5]预加载资源结束");
        auto self = weak.lock();
        if (!self || IsRetired()) return;
        OnPreloadFinish();
    });
}

void SubStepAssetsPreload::OnPreloadFinish() {
    if (forceStopStart) return;
    if (assetsPreload.preloadCallback) assetsPreload.preloadCallback();
    FinishAndPause();
}

engine::Routine SubStepAssetsPreload::Stop() {
    state = SubStepState::End;
    return StartUpSubStep::Stop();
}

}  // namespace KrelGame::StartUp
