#pragma once
// The bundle file table: for every bundle of the content version, which copy
// the client uses (packaged or downloaded), whether a newer copy must be
// downloaded, its MD5, size and download level.
//
// Threads: the download scheduler calls UpdateABFileDict, SaveLocalFileDict,
// TrySaveCacheFileInfo and the resume operations off the main thread. One
// lock covers record fields, resume records and both saves; readers get
// copies. Off the main thread no record is added or removed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/content/assetbundle/FileManager/AssetBundleFileInfo.h"
#include "client/content/assetbundle/FileManager/FileListJson.h"
#include "engine/content/AssetBundleManifest.h"

namespace KrelGame::AssetBundleModule {

class DownloadFileStep;

class ABFileBaseMgr {
public:
    using EndCallBack = std::function<void()>;

    ABFileBaseMgr();
    virtual ~ABFileBaseMgr();

    // The two table kinds answer differently; the base is a table that knows
    // no bundle, fetches nothing and stores nothing.
    virtual void Initialize(EndCallBack callback);
    virtual void OnUpdate() {}
    virtual void Continue() {}
    virtual void Stop() {}
    // The folder the copy in use is read from; none for an unknown bundle.
    virtual std::optional<std::string> GetABBasePath(const std::string& assetBundleName, int32_t index) const;
    // Base path + LoadName; none for an unknown bundle.
    virtual std::optional<std::string> GetAssetBundlePath(const std::string& assetBundleName) const;
    virtual std::string GetABSavePath(const std::string&) { return {}; }
    virtual void SaveLocalFileDict() {}
    // Of `names`, the downloaded copies whose bytes no longer have the file list's MD5: their records go back
    // to needing a download and the copies are deleted, so that the next content check fetches them. Answers
    // the names so dropped.
    virtual std::vector<std::string> DropChangedDownloads(const std::vector<std::string>&) { return {}; }
    virtual std::vector<std::string> GetDownloadFileList(int32_t, int32_t) { return {}; }
    virtual std::vector<std::string> GetDownloadListWithDependencies(const std::string&, bool) { return {}; }
    virtual bool RefreshLocalFileDictInfo(bool) { return false; }
    virtual bool HasCacheFileChanged(const std::string&, int64_t& size) {
        size = 0;
        return false;
    }
    virtual void TrySaveTempFileData(const std::string&, int64_t) {}
    virtual void RemoveTempFileData(const std::string&) {}
    virtual void TrySaveCacheFileInfo() {}
    // The resume records as a transfer starts: at once, without waiting for the disk (a lost record costs
    // only the partial file's bytes).
    virtual void SaveResumeRecordsOnStart() { TrySaveCacheFileInfo(); }
    virtual int64_t GetTempFileDownloadSize(const std::string&) { return 0; }
    virtual void OpenOrCloseBreakpoint(bool) {}
    virtual std::shared_ptr<engine::AssetBundleManifest> GetABManifest(const std::string&) { return nullptr; }

    bool IsDivideAssetBundle() const { return isDivideAssetBundle; }
    int32_t MaxDivideResLevel() const { return maxDivideResLevel; }
    const std::vector<std::string>& GetDownloadUrls() const { return downloadUrls; }
    bool ConfigUpdateEnd() const { return configUpdateEnd; }

    void InitDownloadUrls();
    bool IsABNeedDownload(const std::string& assetBundleName) const;
    // A copy of the record; none (after the error line) for an unknown bundle.
    std::optional<AssetBundleFileInfo> GetABFileInfo(const std::string& abName) const;
    // The same without the error line.
    std::optional<AssetBundleFileInfo> FindABFileInfo(const std::string& abName) const;
    bool CheckIsAssetBundle(const std::string& assetBundleName) const;
    bool IsABInStreamingAssets(const std::string& assetBundleName) const;
    bool CompareMD5(const std::string& assetBundleName, const std::string& downloadMD5) const;
    bool UpdateABFileDict(const std::string& assetBundleName, const std::string& downloadMD5);
    std::vector<std::string> GetDownloadFileList(int32_t maxLevel) { return GetDownloadFileList(0, maxLevel); }
    std::map<int32_t, std::vector<std::string>> GetDownloadFileDict(int32_t needDownloadLevel) const;
    std::map<int32_t, std::vector<std::string>> GetAllABFileDict(int32_t assetBundleLevel) const;
    int32_t GetABDownloadLevel(const std::string& abName) const;
    static bool IsABEncryption();
    void InitFileInfoDict(const FileListDict& abFileDict, bool isABEncryption, const NameDict& abDESNameDict);
    void MergeABFileDict(const FileListDict* remoteDict);

    // Bundle names become paths under the download folder: an empty or
    // absolute name, a ".." segment, a backslash or NUL are refused.
    static bool IsSafeBundleName(const std::string& name);

    // Every record, in table order (a copy).
    std::vector<AssetBundleFileInfo> Records() const;
    size_t RecordCount() const;

    // How far the list work got, for the front's failure line.
    std::recursive_mutex& TableLock() const { return lock_; }

protected:
    // Callers hold the lock.
    bool CompareMD5Locked(const std::string& assetBundleName, const std::string& downloadMD5) const;
    void ComputeDivide(const FileListDict* remoteDict);

    mutable std::recursive_mutex lock_;
    bool configUpdateEnd = false;
    std::unique_ptr<FileInfoDict> fileInfoDict;
    bool isDivideAssetBundle = false;
    int32_t maxDivideResLevel = 0;
    EndCallBack processEndCallBack;
    std::unique_ptr<DownloadFileStep> fileDownloadStep;
    std::vector<std::string> downloadUrls;
};

}  // namespace KrelGame::AssetBundleModule
