#pragma once
// Resume data of partly downloaded bundles ("CacheTempFile.json" in the download folder).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "client/content/assetbundle/FileManager/FileListJson.h"

namespace KrelGame::AssetBundleModule {

class ABFileBaseMgr;

class AssetBundleTempFileMgr {
public:
    static constexpr std::string_view CacheTempFilePath = "CacheTempFile.json";

    // `lock` is the file table's lock, shared so that record updates, resume
    // changes and saves exclude one another.
    explicit AssetBundleTempFileMgr(std::recursive_mutex& lock) : lock_(lock) {}

    // Loads the saved file from `cacheFilePath` (the download folder) and drops
    // records the table no longer backs.
    void Init(const std::string& cacheFilePath, const ABFileBaseMgr& table);
    void AddFileToCache(const std::string& assetBundleName, const std::string& md5, int64_t size,
                        int64_t downloadSize);
    void RemoveFileToCache(const std::string& assetBundleName);
    int64_t GetCurDownloadSize(const std::string& assetBundleName) const;
    // True when a partial file of the same server file is on record; `size` is then its total size.
    bool CheckFileChange(const std::string& assetBundleName, const std::string& newMd5, int64_t& size) const;
    // `synced`: on disk before it returns; else only safe from a crash of the process.
    void TrySaveCacheFileInfo(bool synced = true);
    void OpenOrCloseBreakpoint(bool isOpen);
    bool CheckIsOpenBreakPointResume() const;

    // A copy of the records (tests, diagnostics).
    CacheTempDict Snapshot() const;
    const std::string& cacheFileInfoPath() const { return cacheFileInfoPath_; }

private:
    std::recursive_mutex& lock_;
    CacheTempDict cahceDownloadDict;
    std::string cacheFileInfoPath_;
    bool isOpenBreakPoint = true;
};

}  // namespace KrelGame::AssetBundleModule
