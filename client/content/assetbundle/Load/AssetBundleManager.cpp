#include "client/content/assetbundle/Load/AssetBundleManager.h"

#include <map>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"
#include "client/content/assetbundle/FileManager/ABFileWebMgr.h"
#include "client/content/assetbundle/Load/ChangeDownloadModeGUI.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/utilities/PlatformHelper.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

namespace {
using Utilities::PlatformHelper;

// A failing worker logs its line (with the causes) at once, then at most
// every 10 s while the same line repeats; the other workers still run.
struct FailureLine {
    std::string text;
    double loggedAt = 0;
};
std::map<int, FailureLine>& FailureLines() {
    static std::map<int, FailureLine> lines;
    return lines;
}

void AppendCauses(std::string& out, const std::exception& e) {
    out += e.what();
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        out += ": ";
        AppendCauses(out, inner);
    } catch (...) {
        out += ": unknown failure";
    }
}

template <class F>
void Contained(int worker, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::string line;
        AppendCauses(line, e);
        const double now = engine::Clock::Current().MonotonicSeconds();
        FailureLine& last = FailureLines()[worker];
        if (line != last.text || now - last.loggedAt >= 10.0) {
            last.text = line;
            last.loggedAt = now;
            engine::Log::Error(line);
        }
    }
}
}  // namespace

std::optional<std::string> AssetBundleManager::GetAssetBundlePath(const std::string& abName) {
    if (auto files = fileManager) return files->GetAssetBundlePath(abName);
    return AssetBundleDefine::SPath_Url() + abName;
}

std::shared_ptr<AssetBundleLoader> AssetBundleManager::EnsureLoader() {
    if (!loader) loader = std::make_shared<AssetBundleLoader>();
    return loader;
}

void AssetBundleManager::EnsureWorkers() {
    if (!updater) updater = std::make_shared<AssetBundleUpdater>();
    EnsureLoader();
    if (!checkUpdatePatch) checkUpdatePatch = std::make_shared<AssetBundleCheckPatchUpdate>();
}

void AssetBundleManager::Initialize(std::shared_ptr<IAssetBundleLocator> locator, InitEndCallBack initEndCallBack) {
    EnsureWorkers();
    if (PlatformHelper::IsWebPlatform())
        fileManager = std::make_shared<ABFileWebMgr>();
    else
        fileManager = std::make_shared<ABFileLocalMgr>();
    if (!instance) {
        auto* go = engine::GameObject::Create("AssetBundleManager");
        instance = go->AddComponent<AssetBundleManager>();
        engine::DontDestroyOnLoad(go);
        engine::Log::Info("[AssetBundleManager.Initialize]Initialize instance");
    }
    Locator::SetInst(locator);
    isInitOkAssetBundleMoudle = false;
    int32_t mode = locator && locator->Config() ? int32_t(locator->Config()->selectDownloadMode) : 0;
    if (mode < 0 || mode > 2) {
        // Counted as 0 so that the end callback still comes.
        engine::Log::Error("[AssetBundleManager] selectDownloadMode " + std::to_string(mode) +
                           " is not 0, 1 or 2; using 0");
        mode = 0;
    }
    switch (mode) {
        case 0:
            IsNeedDownloadAssetBundle = false;
            isInitOkAssetBundleMoudle = true;
            WaitForInitAssetBundleModule(initEndCallBack);
            engine::Log::Info("[AssetBundleManager] 不需要新下载模式，使用包内的ab资源");
            break;
        case 2:
            IsNeedDownloadAssetBundle = true;
            isInitOkAssetBundleMoudle = true;
            WaitForInitAssetBundleModule(initEndCallBack);
            engine::Log::Info("[AssetBundleManager] 自动更新下载模式");
            break;
        case 1: {
            auto* go = engine::GameObject::Create("ChangeDownloadModeGUI");
            auto* gui = go->AddComponent<ChangeDownloadModeGUI>();
            gui->SetAction(
                [initEndCallBack] {
                    IsNeedDownloadAssetBundle = true;
                    WaitForInitAssetBundleModule(initEndCallBack);
                    isInitOkAssetBundleMoudle = true;
                    engine::Log::Info("[AssetBundleManager] 选择更新下载模式");
                },
                [initEndCallBack] {
                    IsNeedDownloadAssetBundle = false;
                    WaitForInitAssetBundleModule(initEndCallBack);
                    isInitOkAssetBundleMoudle = true;
                    engine::Log::Info("[AssetBundleManager] 取消选择更新下载模式");
                },
                true);
            break;
        }
    }
}

void AssetBundleManager::WaitForInitAssetBundleModule(InitEndCallBack initEndCallBack) {
    EnsureWorkers();
    if (fileManager) fileManager->Initialize(std::move(initEndCallBack));
    loader->Initialize();
    if (!PlatformHelper::IsWebPlatform()) updater->Initialize();
}

engine::Routine AssetBundleManager::Reset() {
    EnsureWorkers();
    if (fileManager) fileManager->Stop();
    if (!PlatformHelper::IsWebPlatform()) updater->Stop();
    checkUpdatePatch->Stop();
    while (loader->IsLoadingAB()) co_await engine::NextFrame{};
    loader->Reset();
    Locator::SetInst(nullptr);
}

void AssetBundleManager::OnApplicationQuit() {
    if (updater && !PlatformHelper::IsWebPlatform()) updater->Stop();
}

void AssetBundleManager::EditorInitialize(std::vector<std::string> luaDirList, std::string configPath,
                                          bool luaBundleMode) {
    luaDirs = std::move(luaDirList);
    configDir = std::move(configPath);
    isLuaBundle = luaBundleMode;
}

void AssetBundleManager::Update() {
    if (!isInitOkAssetBundleMoudle) return;
    EnsureWorkers();
    // Held for the frame: a worker's callback may start a new initialisation.
    auto files = fileManager;
    if (files) Contained(0, [&] { files->OnUpdate(); });
    if (!PlatformHelper::IsWebPlatform()) Contained(1, [&] { updater->OnUpdate(); });
    Contained(2, [&] { loader->UpdateAssetBundleLoad(); });
    Contained(3, [&] { loader->UpdateAssetLoad(); });
    Contained(4, [&] { checkUpdatePatch->OnUpdate(); });
}

void AssetBundleManager::ResetForTests() {
    if (auto* c = instance.Get()) engine::DestroyImmediate(c->gameObject());
    instance.Reset();
    fileManager.reset();
    updater.reset();
    // Unloads the bundles the loader holds, so the next test can open them again.
    if (loader) loader->Reset();
    loader.reset();
    checkUpdatePatch.reset();
    luaDirs.clear();
    configDir.clear();
    isLuaBundle = false;
    IsNeedDownloadAssetBundle = false;
    isInitOkAssetBundleMoudle = false;
    FailureLines().clear();
    Locator::SetInst(nullptr);
}

}  // namespace KrelGame::AssetBundleModule
