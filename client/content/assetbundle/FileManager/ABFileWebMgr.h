/*
 * Declares a bundle table whose start-up is a single coroutine instead of a step machine.
 * Initialize launches Run, OnUpdate ticks the download step Run waits for, and Run leaves the
 * parsed manifest in a member that GetABManifest returns. The remaining overrides let callers use
 * the ABFileBaseMgr interface without asking which build they run in.
 */
#pragma once
// The file table of the web-browser build: no local storage; a routine reads
// the packaged list, fetches the server's lists and merges them.
#include <memory>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "engine/core/Routine.h"

namespace KrelGame::AssetBundleModule {

// Must be owned by a shared_ptr before Initialize, which passes a shared pointer to itself into
// Run.
class ABFileWebMgr : public ABFileBaseMgr, public std::enable_shared_from_this<ABFileWebMgr> {
public:
    void Initialize(EndCallBack callback) override;
    void OnUpdate() override;
    void Continue() override;
    // Does nothing, so a Run in progress carries on and can still call the end callback.
    void Stop() override {}
    std::optional<std::string> GetABBasePath(const std::string& assetBundleName, int32_t index) const override;
    std::string GetABSavePath(const std::string& assetBundleName) override;
    void SaveLocalFileDict() override;
    using ABFileBaseMgr::GetDownloadFileList;
    std::vector<std::string> GetDownloadFileList(int32_t startAssetBundleLevel, int32_t maxAssetBundleLevel) override;
    std::vector<std::string> GetDownloadListWithDependencies(const std::string& _assetBundleName,
                                                             bool _includeSelf) override;
    bool RefreshLocalFileDictInfo(bool isABEncryption) override;
    bool HasCacheFileChanged(const std::string& assetBundleName, int64_t& size) override;
    void TrySaveTempFileData(const std::string& assetBundleName, int64_t downloadSize) override;
    void RemoveTempFileData(const std::string& assetBundleName) override;
    void TrySaveCacheFileInfo() override;
    int64_t GetTempFileDownloadSize(const std::string& assetBundleName) override;
    void OpenOrCloseBreakpoint(bool isOpen) override;
    std::shared_ptr<engine::AssetBundleManifest> GetABManifest(const std::string& manifestPath) override;

    // Assigned only by Run. Holders of the shared pointer keep their manifest even if this member
    // changes.
    std::shared_ptr<engine::AssetBundleManifest> manifest;

private:
    // Static, so the coroutine reaches the manager only through the owning pointer and not through
    // a bare `this`.
    static engine::Routine Run(std::shared_ptr<ABFileWebMgr> self);
};

}  // namespace KrelGame::AssetBundleModule
