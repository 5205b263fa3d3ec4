#pragma once
// The static front of the bundle module: owns the four workers (file table,
// download scheduler, loader, patch check), ticks them every frame in a fixed
// order and resets them on logout.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Update/AssetBundleCheckPatchUpdate.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace KrelGame::AssetBundleModule {

class IAssetBundleLocator;

class AssetBundleManager : public engine::Behaviour {
public:
    using InitEndCallBack = std::function<void()>;

    static void Initialize(std::shared_ptr<IAssetBundleLocator> locator, InitEndCallBack initEndCallBack);
    static void WaitForInitAssetBundleModule(InitEndCallBack initEndCallBack);
    // Stops the workers, waits for pending loads, resets the loader and drops the locator.
    static engine::Routine Reset();
    static void EditorInitialize(std::vector<std::string> luaDirList, std::string configPath, bool luaBundleMode);
    static AssetBundleManager* GetInst() { return instance.Get(); }
    static bool IsEnableSimulate4GNetwork() { return false; }

    // The file table's path of a bundle, or its packaged copy while there is no table.
    static std::optional<std::string> GetAssetBundlePath(const std::string& abName);

    // The workers made on first use (each once per process).
    static std::shared_ptr<AssetBundleLoader> EnsureLoader();
    static void EnsureWorkers();

    void Update() override;
    // Stops the transfers, which saves the file table and the resume records.
    void OnApplicationQuit() override;

    static inline engine::Ref<AssetBundleManager> instance;
    static inline std::shared_ptr<ABFileBaseMgr> fileManager;
    static inline std::shared_ptr<AssetBundleUpdater> updater;
    // Null until the module is first used.
    static inline std::shared_ptr<AssetBundleLoader> loader;
    static inline std::shared_ptr<AssetBundleCheckPatchUpdate> checkUpdatePatch;
    static inline std::vector<std::string> luaDirs;
    static inline std::string configDir;
    static inline bool isLuaBundle = false;
    static inline bool IsNeedDownloadAssetBundle = false;
    static inline bool isInitOkAssetBundleMoudle = false;

    // Forgets every worker, flag and the component (tests).
    static void ResetForTests();
};

}  // namespace KrelGame::AssetBundleModule
