/*
 * Reads the bundle manifest, runs the configured preloads, and recovers when the manifest does not
 * load. Start does the read and the preload. On failure, the box's OK leads either straight back
 * to Start or to FetchManifest, whose download OnUpdate carries through to a saved file before
 * calling Start again. A set manifestFetch_ marks a fetch under way.
 */
#include "client/startup/Step5/SubStepAssetsPreload.h"

#include <exception>
#include <filesystem>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

using AssetBundleModule::AssetBundleManager;

void SubStepAssetsPreload::Start() {
    StartUpSubStep::Start();
    // Start is also the retry path, so a leftover fetch is dropped here; otherwise OnUpdate could
    // complete it during the new run.
    manifestFetch_.reset();
    auto loader = AssetBundleManager::loader;
    try {
        // Thrown so that a missing loader takes the same recovery path as a manifest that does not
        // read.
        if (!loader) throw std::runtime_error("the bundle loader is not started");
        loader->LoadManifestAsset();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Login.Step5]加载资源清单失败：") + e.what());
        // A broken downloaded copy would be read again as it is: it goes, and OK fetches it anew.
        bool fetchAgain = false;
        const std::string file(AssetBundleModule::AssetBundleDefine::AssetBundleManifestFileName);
        const std::string local = AssetBundleModule::AssetBundleDefine::DPath_Url() + file;
        // The file is deleted only if it is the downloaded copy that was in use and there is an
        // address to fetch it from. In other cases, such as a manifest resolved to another folder,
        // it is left alone and OK just reads again.
        if (AssetBundleManager::GetAssetBundlePath(file).value_or("") == local && AssetBundleManager::fileManager &&
            !AssetBundleManager::fileManager->GetDownloadUrls().empty()) {
            // The error_code overload keeps a failed removal from throwing out of this handler.
            // The fetch is still requested, and its result is written to the same path.
            std::error_code ec;
            std::filesystem::remove(local, ec);
            fetchAgain = true;
        }
        OnManifestFailed(fetchAgain);
        return;
    }
    engine::Log::Info("[Login.Step5]开始预加载资源");
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    // With nothing configured, an empty preload is passed, so the end callback is reached by the
    // same route. Only the local pointer is moved, which leaves the configured one for another
    // Start.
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

// The host's box; its OK fetches the manifest again (when it is a download) or reads it again.
void SubStepAssetsPreload::OnManifestFailed(bool fetchAgain) {
    Pause();
    ShowMessageOk(MessageType::Unknown, StartUpErrorCode::RESOURCE_COMMON_ERROR, [this, fetchAgain] {
        // Must come before the fetch, because OnUpdate returns early while paused and the download
        // would not advance.
        UnPause();
        if (fetchAgain) FetchManifest();
        else Start();
    });
}

void SubStepAssetsPreload::FetchManifest() {
    const std::string file(AssetBundleModule::AssetBundleDefine::AssetBundleManifestFileName);
    auto files = AssetBundleManager::fileManager;
    // With nowhere to fetch from, the only retry left is another read.
    if (!files || files->GetDownloadUrls().empty()) {
        Start();
        return;
    }
    engine::Log::Info("[Login.Step5]重新下载" + file);
    manifestFetch_ = std::make_unique<Network::HttpDownloaderUpdate>(files->GetDownloadUrls());
    manifestFetch_->MaxBytes = AssetBundleModule::Utility::kMaxListFileBytes;
    manifestFetch_->Download(file, false, 10);
}

void SubStepAssetsPreload::OnUpdate() {
    if (!manifestFetch_ || IsPause() || forceStopStart) return;
    // False means the download is still running, so the next update asks again.
    if (!manifestFetch_->Update()) return;
    // Moving the fetch to a local clears manifestFetch_ before the result is handled. Later
    // updates then return early, and a retry can install a new fetch.
    std::unique_ptr<Network::HttpDownloaderUpdate> done = std::move(manifestFetch_);
    const std::string file(AssetBundleModule::AssetBundleDefine::AssetBundleManifestFileName);
    if (!done->error().empty()) {
        engine::Log::Warning("[Login.Step5]下载" + file + "失败:" + done->error());
        OnManifestFailed(true);
        return;
    }
    try {
        const std::string path = AssetBundleModule::AssetBundleDefine::DPath_Url() + file;
        // The folder must exist before the write. An exception from either call shows the box
        // again, and its OK repeats the download.
        std::filesystem::create_directories(AssetBundleModule::AssetBundleDefine::DPath_Url());
        Utilities::AtomicFileWriter::Write(path, done->bytes());
    } catch (const std::exception& e) {
        engine::Log::Warning("[Login.Step5]保存" + file + "失败:" + e.what());
        OnManifestFailed(true);
        return;
    }
    // Goes back to the beginning so that the file just saved is read. If it still does not load,
    // the same recovery starts over.
    Start();
}

void SubStepAssetsPreload::OnPreloadFinish() {
    if (forceStopStart) return;
    // The listener hears of the end before the sub-step is marked finished.
    if (assetsPreload.preloadCallback) assetsPreload.preloadCallback();
    FinishAndPause();
}

engine::Routine SubStepAssetsPreload::Stop() {
    // Stop is a plain function, not a coroutine, so the state is End as soon as it is called,
    // before the base routine exists.
    state = SubStepState::End;
    return StartUpSubStep::Stop();
}

}  // namespace KrelGame::StartUp
