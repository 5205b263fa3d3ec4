#pragma once
// The bundle download scheduler: download groups kept sorted by priority, of
// which only the first runs; each keeps a bounded number of resumable file
// downloads going, sums progress and speed, reports failed files to the
// module's exception handler, updates the record of every finished file on a
// background thread and saves the file tables every 30 s, soon after a file
// is verified (at most every quarter second), and when it ends; the resume
// records also as each transfer starts.
// Everything here runs on the main thread except the record-update and writer
// threads.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"

class HttpWebRequestDownloaderUpdate;

namespace KrelGame::AssetBundleModule {

// A background thread whose end can be polled without blocking.
class BackgroundThread {
public:
    explicit BackgroundThread(std::function<void()> work);
    ~BackgroundThread() { Join(); }
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;
    bool Ended() const { return ended_.load(std::memory_order_acquire); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> ended_{false};
    std::thread thread_;
};
using ThreadRef = std::shared_ptr<BackgroundThread>;

struct DownloadProgress {
    float progress = 0;
    float downloadSpeed = 0;
    int64_t nowSize = 0;
    int64_t totalSize = 0;
};

// One bundle file.
class AssetBundleDownload {
public:
    AssetBundleDownload(std::string sAssetBundleName, AssetBundleDefine::DownloadCallBack kCallBack,
                        AssetBundleDefine::AssetBundleLoadCallBack kLoadCallBack, int32_t downloadSpeed);
    ~AssetBundleDownload();
    AssetBundleDownload(const AssetBundleDownload&) = delete;
    AssetBundleDownload& operator=(const AssetBundleDownload&) = delete;

    void CreateDownloaderUpdate(float timeOut);
    bool IsDone();
    bool OnFinish();
    void Retry();
    void Stop();
    float GetProgress() const;
    ThreadRef GetWriteThread() const { return thread; }
    void Clear();
    void AddCallBack(AssetBundleDefine::DownloadCallBack kCallBack, AssetBundleDefine::AssetBundleLoadCallBack kLoadCallBack);
    void OnStartDownloadCallback(int64_t size);
    void OnDownloadExceptionCallback();
    void OnDownloadSuccessCallback() {}

    const std::string& Name() const { return name; }
    bool IsError() const { return isError; }
    int32_t RetryCount() const { return m_iRetryCount; }
    HttpWebRequestDownloaderUpdate* Downloader() const { return m_download.get(); }

    // The file-list size, read once: it does not change while the file downloads.
    int64_t FileListSize() const { return fileSize; }

private:
    // Deletes a finished copy that failed its check, and its ".temp".
    void DeleteBadCopy();

    std::unique_ptr<HttpWebRequestDownloaderUpdate> m_download;
    std::vector<std::string> urls;
    std::string name;
    bool isError = false;
    // Plain lists changed on the main thread only; the scheduler never fills them.
    std::vector<AssetBundleDefine::DownloadCallBack> m_kCallBack;
    std::vector<AssetBundleDefine::AssetBundleLoadCallBack> m_kLoadCallBack;
    ThreadRef thread;
    int32_t m_iRetryCount = 0;
    std::string saveFilePath;
    int32_t downloadSpeed = 0;
    int64_t fileSize = 0;
};

class DownloadGroup {
public:
    static constexpr float updateTime = 1.0f;
    // Least time between two saves of the file table while the group runs: a save writes (and syncs) the whole
    // table, so one per verified file is quadratic in a group of many small files. What a kill can lose is the
    // files verified in the last such span.
    static constexpr double tableSaveInterval = 0.25;
    // Files from this size have their resume record written as their transfer starts.
    static constexpr int64_t resumeRecordAtOnceBytes = int64_t(1) << 20;

    DownloadGroup() = default;
    ~DownloadGroup();
    DownloadGroup(const DownloadGroup&) = delete;
    DownloadGroup& operator=(const DownloadGroup&) = delete;

    void Initialize(int32_t id, std::vector<std::string> downloadList, int64_t size, int32_t groupPriority,
                    AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                    AssetBundleDefine::AssetsUpdateCallBack updateCallBack);
    DownloadProgress OnUpdate(int32_t downloadNumAtSameTime, int32_t downloadSpeed);
    bool IsDone() const { return downloadDict.empty() && waitingList.empty(); }
    void Retry();
    void DownLoadAssetBundle(const std::string& name, int32_t downloadSpeed);
    void TryWriteAllText();
    bool IsDownLoading(const std::string& name) const { return downloadDict.count(name) != 0; }
    void RemoveDownLoading(const std::string& name);
    // False when the name is already waiting or active.
    bool AddToWaitList(const std::string& name);
    void Stop();
    // Names of the active files; empty when none.
    std::vector<std::string> GetDownloadList() const;
    float GetDownloadSpeed() const { return progress.downloadSpeed; }
    int32_t Priority() const { return priority; }
    int32_t GroupID() const { return groupID; }
    const DownloadProgress& Progress() const { return progress; }
    bool UpdateError() const { return updateError; }
    const std::vector<std::string>& WaitingList() const { return waitingList; }
    AssetBundleDownload* Active(const std::string& name) const;
    float NextWriteTime() const { return nextWriteTime; }
    void SetNextWriteTime(float t) { nextWriteTime = t; }
    void AddTotalSize(int64_t bytes) { totalSize += bytes; }

    std::vector<AssetBundleDefine::AssetsUpdateEndCallBack> OnUpdateEnd;
    std::vector<AssetBundleDefine::AssetsUpdateCallBack> OnProgressUpdate;

private:
    void UpdateProgress(int64_t resumed);
    void JoinRecordThreads();
    // Writes the table when a verified file waits for it and the interval has passed; true when it wrote.
    bool SaveTableIfDue();

    int32_t groupID = 0;
    int64_t downloadSize = 0;
    int64_t downloadingSize = 0;
    int64_t lastSize = 0;
    int64_t totalSize = 0;
    std::map<std::string, std::unique_ptr<AssetBundleDownload>> downloadDict;
    std::vector<std::string> waitingList;
    int32_t priority = 0;
    bool updateError = false;
    std::vector<std::string> delList;
    std::vector<ThreadRef> listThread;
    float nextWriteTime = 0;
    // A verified file the table on disk does not have yet.
    bool tableUnsaved = false;
    bool recordsUnsaved = false;  // a started transfer's resume record
    double lastTableSave = -tableSaveInterval;
    DownloadProgress progress;
    ThreadRef writeThread;
    float deltaTime = 0;
    bool isFirst = true;
    std::vector<std::string> downloadErrorList;
};

class AssetBundleUpdater {
public:
    static constexpr int32_t DefaultDownloadSpeed = 0;
    static constexpr int32_t topPriorityDownloadID = -1;
    static constexpr float writeInterval = 30.0f;

    virtual ~AssetBundleUpdater();

    virtual void Initialize();
    virtual void OnUpdate();
    virtual void Stop();

    void UpdateAssetBundleByLevel(int32_t assetBundleLevel, bool frontDownload,
                                  AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                                  AssetBundleDefine::AssetsUpdateCallBack updateCallBack);
    bool DownloadAssetBundleByGroup(const std::vector<std::string>& fileGroup, bool frontDownload,
                                    AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                                    AssetBundleDefine::AssetsUpdateCallBack updateCallBack);
    void Retry();

    int64_t GetDownLoadPatchSize();
    int64_t GetUpdateSizeByList(const std::vector<std::string>& list);
    int64_t GetUpdateSizeByLevel(int32_t startAssetBundleLevel, int32_t maxAssetBundleLevel);
    int64_t GetUpdateSizeByLevel(int32_t assetBundleLevel);
    int64_t GetUpdateSizeByMaxLevel(int32_t maxAssetBundleLevel) { return GetUpdateSizeByLevel(0, maxAssetBundleLevel); }
    int64_t GetAllSizeByLevel(int32_t assetBundleLevel);
    int64_t GetAllUpdateSize();

    bool IsDownloadingAB(bool isSpecify) const;
    bool IsDownloadingAbByAbName(const std::string& name) const;
    void RemoveDownloadingByAbName(const std::string& name);
    bool IsDownloadingAbByLevel(int32_t level) const;
    // True when the name was handed to group 0 since the last Initialize.
    bool IsSpecialDownloaded(const std::string& abName) const;
    std::shared_ptr<DownloadGroup> GetGroup(int32_t groupID) const;
    int32_t GetCurrentDownloadGroupId() const { return mainGroup ? mainGroup->GroupID() : -1; }
    float GetDownloadSpeed() const;
    std::string GetDownloadFileLog() const;
    void SetDownloadSetting(int32_t frontDownloadNum, int32_t backgroundDownloadNum, int32_t downloadSpeed);

    int32_t FrontDownloadNum();
    int32_t BackGroundDownloadNum();
    bool FrontDownloadState() const { return frontDownloadState; }
    std::shared_ptr<DownloadGroup> MainGroup() const { return mainGroup; }
    const std::vector<std::shared_ptr<DownloadGroup>>& Groups() const { return downloadGroupLists; }
    const std::vector<std::string>& SpecialDownloadingList() const { return specialDownloadingList; }

    static inline std::vector<std::string> BaseDownloadingURLs;

private:
    void AddGroup(std::shared_ptr<DownloadGroup> group);

    std::vector<std::string> specialDownloadingList;
    int32_t frontDownloadNum = 10;
    int32_t backgroundDownloadNum = 2;
    int32_t downloadSpeed = 0;
    bool frontDownloadState = false;
    std::shared_ptr<DownloadGroup> mainGroup;
    std::vector<std::shared_ptr<DownloadGroup>> downloadGroupLists;
    DownloadProgress downloadProgress;
};

}  // namespace KrelGame::AssetBundleModule
