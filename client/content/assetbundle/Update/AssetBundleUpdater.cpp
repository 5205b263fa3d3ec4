#include "client/content/assetbundle/Update/AssetBundleUpdater.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/content/assetbundle/Utility.h"
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace KrelGame::AssetBundleModule {

namespace {

std::shared_ptr<ABFileBaseMgr> Table() { return AssetBundleManager::fileManager; }

int64_t FileSize(const std::string& name) {
    auto table = Table();
    if (!table) return 0;
    auto info = table->FindABFileInfo(name);
    return info ? info->size : 0;
}

// Calls every callback of a copy of the list: a callback may queue or merge groups.
template <class List, class... A>
void CallAll(const List& list, const A&... args) {
    const List copy = list;
    for (const auto& cb : copy)
        if (cb) cb(args...);
}

}  // namespace

BackgroundThread::BackgroundThread(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
          try {
              work();
          } catch (const std::exception& e) {
              engine::Log::Exception(e);
          } catch (...) {
          }
          ended_.store(true, std::memory_order_release);
      }) {}

// ---------------------------------------------------------------- one file

AssetBundleDownload::AssetBundleDownload(std::string sAssetBundleName, AssetBundleDefine::DownloadCallBack kCallBack,
                                         AssetBundleDefine::AssetBundleLoadCallBack kLoadCallBack,
                                         int32_t downloadSpeed)
    : name(std::move(sAssetBundleName)), downloadSpeed(downloadSpeed) {
    if (kCallBack) m_kCallBack.push_back(std::move(kCallBack));
    if (kLoadCallBack) m_kLoadCallBack.push_back(std::move(kLoadCallBack));
    if (auto table = Table()) saveFilePath = table->GetABSavePath(name);
    fileSize = FileSize(name);
    urls = AssetBundleUpdater::BaseDownloadingURLs;
    CreateDownloaderUpdate(10);
    m_iRetryCount = 1;
}

// The record-update thread is not waited for here: the group keeps it until it ends or a save joins it.
AssetBundleDownload::~AssetBundleDownload() = default;

void AssetBundleDownload::CreateDownloaderUpdate(float timeOut) {
    int64_t cacheFileSize = 0;
    bool isExistCacheFile = false;
    if (auto table = Table()) isExistCacheFile = table->HasCacheFileChanged(name, cacheFileSize);
    m_download = std::make_unique<HttpWebRequestDownloaderUpdate>(urls, isExistCacheFile, cacheFileSize, downloadSpeed);
    m_download->RegisterDownloadExceptionCallback([this] { OnDownloadExceptionCallback(); },
                                                  [this](int64_t size) { OnStartDownloadCallback(size); });
    try {
        m_download->Download(name, false, saveFilePath, timeOut);
        // On record from the first byte: however the client ends, the next run resumes the partial file.
        if (auto table = Table()) table->TrySaveTempFileData(name, 0);
    } catch (const std::exception& e) {
        // No base URL (or a refused start): the file fails and is reported once.
        m_download.reset();
        isError = true;
        engine::Log::Error(engine::Format("资源{0}下载失败,Exception={1}", name, std::string(e.what())));
    }
}

bool AssetBundleDownload::IsDone() {
    if (!m_download) return false;
    try {
        bool done = m_download->Update();
        if (!m_download->error().empty() && !m_download->CheckIsExistTryDownloadTimes()) {
            if (!isError) engine::Log::Warning("资源" + name + "下载失败,重试下载次数也是用完毕");
            isError = true;
        }
        return done;
    } catch (const std::exception& e) {
        isError = true;
        engine::Log::Error(engine::Format("资源{0}下载失败,Exception={1}", name, std::string(e.what())));
        return false;
    }
}

void AssetBundleDownload::DeleteBadCopy() {
    std::error_code ec;
    if (saveFilePath.empty()) return;
    std::filesystem::remove(saveFilePath, ec);
    std::filesystem::remove(saveFilePath + ".temp", ec);
}

bool AssetBundleDownload::OnFinish() {
    auto table = Table();
    if (!m_download || !m_download->error().empty() || !table) {
        // A finished downloader has nothing more to try: only a retry fetches the file again.
        isError = true;
        return false;
    }
    const std::string md5 = m_download->GetMD5();
    if (!table->CompareMD5(name, md5)) {
        // A bad copy must not stay where the loader reads, nor be resumed.
        table->RemoveTempFileData(name);
        DeleteBadCopy();
        isError = true;
        return false;
    }
    std::shared_ptr<ABFileBaseMgr> keep = table;
    thread = std::make_shared<BackgroundThread>([keep, n = name, md5] { keep->UpdateABFileDict(n, md5); });
    table->RemoveTempFileData(name);
    m_iRetryCount = 0;
    return true;
}

void AssetBundleDownload::Retry() {
    const bool failed = isError || (m_download && !m_download->error().empty());
    if (!failed) return;
    isError = false;
    ++m_iRetryCount;
    if (m_download) m_download->Stop();
    CreateDownloaderUpdate(float(m_iRetryCount) * 10.0f);
}

void AssetBundleDownload::Stop() {
    m_iRetryCount = 0;
    if (m_download) m_download->Stop();
}

float AssetBundleDownload::GetProgress() const { return m_download ? m_download->GetDownloadProgress() : 0.0f; }

void AssetBundleDownload::Clear() {
    m_download.reset();
    m_iRetryCount = 0;
}

void AssetBundleDownload::AddCallBack(AssetBundleDefine::DownloadCallBack kCallBack,
                                      AssetBundleDefine::AssetBundleLoadCallBack kLoadCallBack) {
    if (kCallBack) m_kCallBack.push_back(std::move(kCallBack));
    if (kLoadCallBack) m_kLoadCallBack.push_back(std::move(kLoadCallBack));
}

void AssetBundleDownload::OnStartDownloadCallback(int64_t size) {
    if (auto table = Table()) table->TrySaveTempFileData(name, size);
}

void AssetBundleDownload::OnDownloadExceptionCallback() {
    if (auto table = Table())
        table->TrySaveTempFileData(name, int64_t(std::floor(double(GetProgress()) * double(FileListSize()))));
}

// ---------------------------------------------------------------- one group

DownloadGroup::~DownloadGroup() {
    for (auto& [n, d] : downloadDict) d->Stop();
    JoinRecordThreads();
}

void DownloadGroup::Initialize(int32_t id, std::vector<std::string> downloadList, int64_t size, int32_t groupPriority,
                               AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                               AssetBundleDefine::AssetsUpdateCallBack updateCallBack) {
    groupID = id;
    waitingList = std::move(downloadList);
    totalSize = size;
    priority = groupPriority;
    OnUpdateEnd.clear();
    OnProgressUpdate.clear();
    if (updateEndCallBack) OnUpdateEnd.push_back(std::move(updateEndCallBack));
    if (updateCallBack) OnProgressUpdate.push_back(std::move(updateCallBack));
    nextWriteTime = engine::Time::realtimeSinceStartup();
}

AssetBundleDownload* DownloadGroup::Active(const std::string& name) const {
    auto it = downloadDict.find(name);
    return it == downloadDict.end() ? nullptr : it->second.get();
}

DownloadProgress DownloadGroup::OnUpdate(int32_t limit, int32_t downloadSpeed) {
    if (IsDone()) return progress;
    if (updateError) {
        UpdateProgress(0);
        return progress;
    }
    delList.clear();
    downloadErrorList.clear();
    downloadingSize = 0;
    int64_t resumed = 0;
    auto table = Table();
    for (auto& [name, file] : downloadDict) {
        const int64_t d = table ? table->GetTempFileDownloadSize(name) : 0;
        bool ok = false;
        bool done = false;
        try {
            done = file->IsDone();
            if (done) {
                ok = file->OnFinish();
                listThread.push_back(ok ? file->GetWriteThread() : nullptr);
                if (ok) {
                    delList.push_back(name);
                    downloadSize += file->FileListSize();
                }
            }
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            engine::Log::Error("  at DownloadGroup.OnUpdate(" + name + ")");
            done = true;
        }
        if (done) {
            if (!ok) {
                updateError = true;
                downloadErrorList.push_back(name);
                resumed += d;
            }
            continue;
        }
        if (file->IsError()) {
            updateError = true;
            downloadErrorList.push_back(name);
        }
        const int64_t got = int64_t(std::floor(double(file->GetProgress()) * double(file->FileListSize())));
        downloadingSize += std::max(d, got);
        resumed += d;
    }
    for (const auto& name : delList) downloadDict.erase(name);

    size_t started = 0;
    bool startedLarge = false;
    if (!waitingList.empty() && int32_t(downloadDict.size()) < limit) {
        int32_t start = limit - int32_t(downloadDict.size());
        for (; start > 0 && started < waitingList.size(); --start, ++started) {
            DownLoadAssetBundle(waitingList[started], downloadSpeed);
            startedLarge = startedLarge || FileSize(waitingList[started]) >= resumeRecordAtOnceBytes;
        }
        waitingList.erase(waitingList.begin(), waitingList.begin() + std::ptrdiff_t(started));
    }
    if (started > 0) recordsUnsaved = true;

    for (size_t i = listThread.size(); i-- > 0;) {
        if (listThread[i] && listThread[i]->Ended()) {
            listThread[i]->Join();
            listThread.erase(listThread.begin() + std::ptrdiff_t(i));
        }
    }

    if (updateError) {
        // Reported once: the group polls nothing until Retry.
        std::vector<std::string> errors;
        errors.swap(downloadErrorList);
        IAssetBundleException* handler = nullptr;
        try {
            handler = Locator::ExceptionHandler();
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
        for (const auto& name : errors)
            if (handler) handler->DownLoadExceptionCallBack(EmAbExceptionType::DownloadError, name);
    }
    // A large transfer has its resume record on disk as it starts, so that a kill at any point leaves a partial
    // file the next run resumes; a small one's record and a verified file go on disk within one save interval
    // (fetching a small file again costs less than a write at every start). The group's end saves the last ones.
    if (!IsDone()) {
        if (!delList.empty()) tableUnsaved = true;
        if (!SaveTableIfDue() && recordsUnsaved && table &&
            (startedLarge || engine::Time::realtimeSinceStartupAsDouble() - lastTableSave >= tableSaveInterval)) {
            table->SaveResumeRecordsOnStart();
            recordsUnsaved = false;
        }
    }
    UpdateProgress(resumed);
    return progress;
}

void DownloadGroup::UpdateProgress(int64_t resumed) {
    deltaTime += engine::Time::deltaTime();
    progress.nowSize = downloadSize + downloadingSize;
    progress.totalSize = totalSize;
    // An all-empty group has nothing left to fetch.
    progress.progress = totalSize > 0 ? float(double(progress.nowSize) / double(totalSize)) : 1.0f;
    if (deltaTime > updateTime) {
        progress.downloadSpeed = std::max(0.0f, float(double(progress.nowSize - lastSize) / double(deltaTime)));
        lastSize = progress.nowSize;
        deltaTime = 0;
        isFirst = false;
    } else if (isFirst) {
        const int64_t fresh = progress.nowSize - lastSize - resumed;
        if (fresh <= 0) {
            lastSize = progress.nowSize;
            progress.downloadSpeed = 0;
        } else {
            isFirst = false;
            progress.downloadSpeed = deltaTime > 0 ? float(double(fresh) / double(deltaTime)) : 0.0f;
        }
    }
}

void DownloadGroup::Retry() {
    for (auto& [name, file] : downloadDict)
        if (file->IsError()) file->Retry();
    updateError = false;
}

void DownloadGroup::DownLoadAssetBundle(const std::string& name, int32_t downloadSpeed) {
    if (downloadDict.count(name)) return;
    downloadDict.emplace(name, std::make_unique<AssetBundleDownload>(name, nullptr, nullptr, downloadSpeed));
}

void DownloadGroup::JoinRecordThreads() {
    for (auto& t : listThread)
        if (t) t->Join();
    listThread.clear();
}

bool DownloadGroup::SaveTableIfDue() {
    if (!tableUnsaved) return false;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now >= lastTableSave && now - lastTableSave < tableSaveInterval) return false;
    TryWriteAllText();
    return true;
}

void DownloadGroup::TryWriteAllText() {
    // Both tables (and the resume records) are written below: nothing stays unsaved.
    tableUnsaved = recordsUnsaved = false;
    lastTableSave = engine::Time::realtimeSinceStartupAsDouble();
    try {
        JoinRecordThreads();
        auto table = Table();
        if (!table) return;
        std::string error;
        writeThread = std::make_shared<BackgroundThread>([table, &error] {
            try {
                table->SaveLocalFileDict();
                table->TrySaveCacheFileInfo();
                engine::Log::Info("保存LocalFileDict.json成功");
            } catch (const std::exception& e) {
                error = e.what();
            }
        });
        writeThread->Join();
        if (!error.empty()) engine::Log::Error("[资源下载]TryWriteAllText:" + error);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[资源下载]TryWriteAllText:") + e.what());
    }
}

void DownloadGroup::RemoveDownLoading(const std::string& name) {
    auto it = downloadDict.find(name);
    if (it == downloadDict.end()) return;
    it->second->Stop();
    downloadDict.erase(it);
}

bool DownloadGroup::AddToWaitList(const std::string& name) {
    if (downloadDict.count(name) || std::find(waitingList.begin(), waitingList.end(), name) != waitingList.end())
        return false;
    waitingList.push_back(name);
    return true;
}

void DownloadGroup::Stop() {
    for (auto& [name, file] : downloadDict) file->Stop();
    TryWriteAllText();
    downloadDict.clear();
    waitingList.clear();
}

std::vector<std::string> DownloadGroup::GetDownloadList() const {
    std::vector<std::string> out;
    for (const auto& [name, file] : downloadDict) out.push_back(name);
    return out;
}

// ---------------------------------------------------------------- the scheduler

AssetBundleUpdater::~AssetBundleUpdater() = default;

void AssetBundleUpdater::Initialize() {
    specialDownloadingList.clear();
    mainGroup.reset();
    frontDownloadState = false;
    downloadGroupLists.clear();
    BaseDownloadingURLs.clear();
    const std::string platform = Utility::GetPlatformName().value_or("");
    if (auto locator = Locator::Inst()) {
        for (std::string url : locator->DownloadPath()) {
            if (!url.ends_with('/')) url += '/';
            url += platform + "/";
            BaseDownloadingURLs.push_back(std::move(url));
        }
    }
    downloadSpeed = 0;
    engine::Log::Info(engine::Format("[AssetBundleUpdater:Initialize]frontDownloadNum={0},backgroundDownloadNum={1},downloadSpeed={2}",
                                     frontDownloadNum, backgroundDownloadNum, downloadSpeed));
}

int32_t AssetBundleUpdater::FrontDownloadNum() {
    if (frontDownloadNum < 1) frontDownloadNum = 1;
    return frontDownloadNum;
}

int32_t AssetBundleUpdater::BackGroundDownloadNum() {
    if (backgroundDownloadNum < 1) backgroundDownloadNum = 1;
    return backgroundDownloadNum;
}

void AssetBundleUpdater::AddGroup(std::shared_ptr<DownloadGroup> group) {
    downloadGroupLists.push_back(std::move(group));
    std::stable_sort(downloadGroupLists.begin(), downloadGroupLists.end(),
                     [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}

void AssetBundleUpdater::UpdateAssetBundleByLevel(int32_t level, bool frontDownload,
                                                  AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                                                  AssetBundleDefine::AssetsUpdateCallBack updateCallBack) {
    if (!AssetBundleManager::IsNeedDownloadAssetBundle) {
        if (updateEndCallBack) updateEndCallBack(level + 1);
        return;
    }
    frontDownloadState = frontDownload;
    std::vector<std::string> list;
    if (auto table = Table()) {
        auto dict = table->GetDownloadFileDict(level);
        if (auto it = dict.find(level); it != dict.end()) list = std::move(it->second);
    }
    if (list.empty()) {
        engine::Log::Info("[UpdateAssetBundleByLevel]没有需要下载的等级[" + std::to_string(level) + "]资源");
        if (updateEndCallBack) updateEndCallBack(level + 1);
        return;
    }
    auto group = std::make_shared<DownloadGroup>();
    const int64_t size = GetUpdateSizeByList(list);
    group->Initialize(level + 1, std::move(list), size, level, std::move(updateEndCallBack), std::move(updateCallBack));
    AddGroup(std::move(group));
    engine::Log::Info(engine::Format("[资源下载]开始下载L{0}级别的资源", level));
}

bool AssetBundleUpdater::DownloadAssetBundleByGroup(const std::vector<std::string>& fileGroup, bool frontDownload,
                                                    AssetBundleDefine::AssetsUpdateEndCallBack updateEndCallBack,
                                                    AssetBundleDefine::AssetsUpdateCallBack updateCallBack) {
    if (!AssetBundleManager::IsNeedDownloadAssetBundle) {
        if (updateEndCallBack) updateEndCallBack(-1);
        return false;
    }
    frontDownloadState = frontDownload;
    auto group = GetGroup(0);
    if (!group || group->IsDone()) {
        specialDownloadingList.insert(specialDownloadingList.end(), fileGroup.begin(), fileGroup.end());
        auto fresh = std::make_shared<DownloadGroup>();
        fresh->Initialize(0, fileGroup, GetUpdateSizeByList(fileGroup), 0, std::move(updateEndCallBack),
                          std::move(updateCallBack));
        AddGroup(std::move(fresh));
        return false;
    }
    int64_t added = 0;
    for (const auto& name : fileGroup) {
        specialDownloadingList.push_back(name);
        // The total grows by what joins, so that progress stays within 0..1 (a bar past 100% is no use to
        // anyone; callers see the larger total).
        if (group->AddToWaitList(name)) added += FileSize(name);
    }
    group->AddTotalSize(added);
    if (updateEndCallBack) group->OnUpdateEnd.push_back(std::move(updateEndCallBack));
    if (updateCallBack) group->OnProgressUpdate.push_back(std::move(updateCallBack));
    return false;
}

void AssetBundleUpdater::OnUpdate() {
    if (downloadGroupLists.empty()) return;
    std::shared_ptr<DownloadGroup> group = downloadGroupLists.front();
    mainGroup = group;
    const int32_t limit = frontDownloadState ? FrontDownloadNum() : BackGroundDownloadNum();
    downloadProgress = group->OnUpdate(limit, downloadSpeed);
    const DownloadProgress p = downloadProgress;
    CallAll(group->OnProgressUpdate, group->GroupID(), p.progress, p.downloadSpeed, p.nowSize, p.totalSize);
    if (group->IsDone()) {
        group->TryWriteAllText();
        CallAll(group->OnUpdateEnd, group->GroupID());
        // By identity: an end callback may have queued a new group in front.
        auto it = std::find(downloadGroupLists.begin(), downloadGroupLists.end(), group);
        if (it != downloadGroupLists.end()) downloadGroupLists.erase(it);
        if (mainGroup == group) mainGroup.reset();
        return;
    }
    const float now = engine::Time::realtimeSinceStartup();
    if (now >= group->NextWriteTime()) {
        group->TryWriteAllText();
        group->SetNextWriteTime(now + writeInterval);
    }
}

void AssetBundleUpdater::Retry() {
    if (mainGroup) mainGroup->Retry();
}

void AssetBundleUpdater::Stop() {
    // A group's stop may call back into the scheduler: work on a copy.
    auto groups = std::move(downloadGroupLists);
    downloadGroupLists.clear();
    for (auto& g : groups) g->Stop();
    mainGroup.reset();
}

int64_t AssetBundleUpdater::GetDownLoadPatchSize() {
    auto table = Table();
    if (!table || !table->IsDivideAssetBundle()) return GetUpdateSizeByLevel(0);
    const int32_t saved = DownloadStepCacheManager::GetCacheDownloadLevel();
    engine::Log::Info(engine::Format("[资源更新模块]cacheDownloadLevel={0}", saved));
    return GetUpdateSizeByLevel(0, std::max(saved, 0));
}

int64_t AssetBundleUpdater::GetUpdateSizeByList(const std::vector<std::string>& list) {
    int64_t size = 0;
    for (const auto& name : list) size += FileSize(name);
    engine::Log::Info(engine::Format("[GetUpdateSizeByList]需要下载的资源大小为{0}bytes，{1}mb", size,
                                     float(double(size) / 1024.0 / 1024.0)));
    return size;
}

namespace {
int64_t SumLevels(int32_t from, int32_t to, bool onlyNeeded, bool& any) {
    int64_t size = 0;
    any = false;
    auto table = Table();
    if (!table) return 0;
    for (int32_t level = from; level <= to; ++level) {
        auto dict = onlyNeeded ? table->GetDownloadFileDict(level) : table->GetAllABFileDict(level);
        for (const auto& [l, names] : dict)
            for (const auto& n : names) {
                any = true;
                size += FileSize(n);
            }
    }
    return size;
}
}  // namespace

int64_t AssetBundleUpdater::GetUpdateSizeByLevel(int32_t start, int32_t max) {
    bool any = false;
    int64_t size = SumLevels(start, max, true, any);
    if (!any)
        engine::Log::Info(engine::Format("[GetUpdateSizeByLevel]没有需要下载的起始等级:{0}-最大下载等级:{1}的资源", start, max));
    return size;
}

int64_t AssetBundleUpdater::GetUpdateSizeByLevel(int32_t level) {
    bool any = false;
    int64_t size = SumLevels(level, level, true, any);
    if (!any) engine::Log::Info("[GetUpdateSizeByLevel]没有需要下载的等级[" + std::to_string(level) + "]资源");
    return size;
}

int64_t AssetBundleUpdater::GetAllSizeByLevel(int32_t level) {
    bool any = false;
    int64_t size = SumLevels(level, level, false, any);
    if (!any) engine::Log::Info("[GetUpdateSizeByLevel]没有需要下载的等级[" + std::to_string(level) + "]资源");
    return size;
}

int64_t AssetBundleUpdater::GetAllUpdateSize() {
    auto table = Table();
    return GetUpdateSizeByLevel(0, table ? table->MaxDivideResLevel() : 0);
}

bool AssetBundleUpdater::IsDownloadingAB(bool isSpecify) const {
    if (!isSpecify) return !downloadGroupLists.empty();
    return GetGroup(0) != nullptr;
}

bool AssetBundleUpdater::IsDownloadingAbByAbName(const std::string& name) const {
    return mainGroup && mainGroup->IsDownLoading(name);
}

void AssetBundleUpdater::RemoveDownloadingByAbName(const std::string& name) {
    if (mainGroup) mainGroup->RemoveDownLoading(name);
}

bool AssetBundleUpdater::IsDownloadingAbByLevel(int32_t level) const { return GetGroup(level + 1) != nullptr; }

bool AssetBundleUpdater::IsSpecialDownloaded(const std::string& abName) const {
    return std::find(specialDownloadingList.begin(), specialDownloadingList.end(), abName) !=
           specialDownloadingList.end();
}

std::shared_ptr<DownloadGroup> AssetBundleUpdater::GetGroup(int32_t groupID) const {
    for (const auto& g : downloadGroupLists)
        if (g->GroupID() == groupID) return g;
    return nullptr;
}

float AssetBundleUpdater::GetDownloadSpeed() const {
    float speed = 0;
    for (const auto& g : downloadGroupLists) speed += g->GetDownloadSpeed();
    return speed;
}

std::string AssetBundleUpdater::GetDownloadFileLog() const {
    std::string out;
    auto table = Table();
    for (const auto& g : downloadGroupLists)
        for (const auto& name : g->GetDownloadList()) {
            if (!out.empty()) out += "\n";
            out += engine::Format("正在下载资源:{0},Level={1}", name, table ? table->GetABDownloadLevel(name) : 0);
        }
    return out;
}

void AssetBundleUpdater::SetDownloadSetting(int32_t front, int32_t background, int32_t speed) {
    if (front != 0) frontDownloadNum = front;
    if (background != 0) backgroundDownloadNum = background;
    if (speed < 0) {
        engine::Log::Error(engine::Format("SetDownloadSetting,downloadSpeed={0}<0", speed));
        downloadSpeed = 0;
    } else {
        downloadSpeed = speed;
    }
    FrontDownloadNum();
    BackGroundDownloadNum();
    engine::Log::Info(engine::Format(
        "<color=#FF0000>[资源下载]设置下载数据:FrontDownloadNum={0},BackGroundDownloadNum={1},downloadSpeed={2}</color>",
        frontDownloadNum, backgroundDownloadNum, speed));
}

}  // namespace KrelGame::AssetBundleModule
