/*
 * Builds the bundle table in one coroutine and answers lookups with a base URL instead of a local
 * path. Initialize starts Run, which reads the packaged list, and, when downloads are needed,
 * waits for the server's file list and then its manifest before merging. The waits end only
 * because OnUpdate keeps ticking the shared download step. Once the table is ready Run sets
 * configUpdateEnd, calls the end callback and drops the step. The storage and resume operations
 * only log and return empty results.
 */
#include "client/content/assetbundle/FileManager/ABFileWebMgr.h"

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/DownloadFileStep.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/CoRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

namespace {
// A missing or blank file gives an empty list without a log line; a malformed one is logged and
// gives the same empty list, so start-up goes on in both cases.
FileListDict ReadPackagedList(const std::string& path) {
    auto text = Utility::ReadText(path);
    if (!text || engine::IsNullOrWhiteSpace(*text)) return {};
    try {
        return FileListJson::ReadFileList(*text);
    } catch (const std::exception& e) {
        engine::Log::Error("[ABFileWebMgr]" + path + ":" + e.what());
        return {};
    }
}

// `failureLine` is the log text put before the parser's error, which tells the downloaded manifest
// from the packaged one. A failed parse answers null.
std::shared_ptr<engine::AssetBundleManifest> ParseManifest(std::string_view text, const char* failureLine) {
    std::string error;
    auto m = engine::AssetBundleManifest::FromJson(text, error);
    if (!m) {
        engine::Log::Error(failureLine + error);
        return nullptr;
    }
    return std::make_shared<engine::AssetBundleManifest>(std::move(*m));
}
}  // namespace

void ABFileWebMgr::Initialize(EndCallBack callback) {
    ABFileBaseMgr::Initialize(std::move(callback));
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this object, so
    // Initialize can't be called from a constructor or on a stack instance.
    Utilities::CoRunner::Inst()->StartCoroutine(Run(shared_from_this()));
}

// `self` is stored in the coroutine frame, which keeps the manager alive across every suspension
// even if all other owners let go.
engine::Routine ABFileWebMgr::Run(std::shared_ptr<ABFileWebMgr> self) {
    FileListDict packaged = ReadPackagedList(AssetBundleDefine::StreamingFileListPath());
    co_await engine::NextFrame{};
    const bool isEncryption = IsABEncryption();
    // Stays empty when encryption is off or the name file is missing, blank or malformed;
    // InitFileInfoDict is called either way.
    NameDict names;
    if (isEncryption) {
        auto text = Utility::ReadText(AssetBundleDefine::StreamingABNameDictPath());
        if (text && !engine::IsNullOrWhiteSpace(*text)) {
            try {
                names = FileListJson::ReadNameDict(*text);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[AssetBundleFileManager]解析ABDESNameDict.json失败，可能是打包时出错导致") +
                                   "\n" + e.what());
            }
        }
    }
    // The packaged records go in first, as the base onto which MergeABFileDict later lays the
    // server's list.
    self->InitFileInfoDict(packaged, isEncryption, names);
    if (AssetBundleManager::IsNeedDownloadAssetBundle) {
        auto* step = self->fileDownloadStep.get();
        if (!step) co_return;
        step->Start(std::string(AssetBundleDefine::FileList));
        // Polls until the status leaves Init. Nothing in this routine advances the step; OnUpdate
        // does, so the manager must be ticked meanwhile.
        co_await engine::WaitWhile{[step] { return step->Status() == DownloadFileStepEnum::Init; }};
        // Any status but Finish ends the routine here, before configUpdateEnd is set and before
        // the callback.
        if (step->Status() != DownloadFileStepEnum::Finish) co_return;
        FileListDict serverList;
        {
            // The block ends this reference before the same step is started for the manifest. The
            // parsed list holds its own strings and doesn't depend on the bytes.
            const auto& bytes = step->DownloadBytes();
            serverList = FileListJson::ReadFileList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        step->Start(std::string(AssetBundleDefine::AssetBundleManifestFileName));
        co_await engine::WaitWhile{[step] { return step->Status() == DownloadFileStepEnum::Init; }};
        if (step->Status() != DownloadFileStepEnum::Finish) co_return;
        const auto& bytes = step->DownloadBytes();
        self->manifest = ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                       "Deserialize Download manifest error:");
        // Entries whose key fails the name check are dropped before ComputeDivide and
        // MergeABFileDict, so neither works with such a name.
        serverList.RemoveIf([](const std::string& name, const AssetBundleMD5&) { return !IsSafeBundleName(name); });
        self->ComputeDivide(&serverList);
        self->MergeABFileDict(&serverList);
    } else {
        auto text = Utility::ReadText(AssetBundleDefine::StreamingABManifestPath());
        // A missing file is parsed as empty text, so it takes the same error path as a manifest
        // that can't be parsed.
        self->manifest = ParseManifest(text.value_or(""), "Deserialize Streaming manifest error:");
    }
    // Set before the callback runs, so code called from it already sees the table as finished.
    self->configUpdateEnd = true;
    if (self->processEndCallBack) self->processEndCallBack();
    if (self->fileDownloadStep) {
        self->fileDownloadStep->Stop();
        self->fileDownloadStep.reset();
    }
}

void ABFileWebMgr::OnUpdate() {
    // The step is gone after Run finishes, hence the null test on every tick.
    if (fileDownloadStep) fileDownloadStep->Update();
}

void ABFileWebMgr::Continue() { engine::Log::Error("[ABFileWebMgr.Continue] 当前平台不支持下载,无法继续下载"); }

std::optional<std::string> ABFileWebMgr::GetABBasePath(const std::string& assetBundleName, int32_t index) const {
    // `info` points into the table, so the lock is held until the last use of it.
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (!info) return std::nullopt;
    if (AssetBundleManager::IsNeedDownloadAssetBundle && info->inAppAssetMark != 0) {
        // `index` chooses among the download URLs: with two of them, 0 and 1 give an address,
        // while -1 and 2 give nullopt. For packaged copies the index is ignored.
        if (index < 0 || size_t(index) >= downloadUrls.size()) return std::nullopt;
        return downloadUrls[size_t(index)];
    }
    return AssetBundleDefine::SPath_Url();
}

std::string ABFileWebMgr::GetABSavePath(const std::string&) {
    engine::Log::Info("[ABFileWebMgr.GetABSavePath] 当前平台不支持文件存储");
    return {};
}

void ABFileWebMgr::SaveLocalFileDict() { engine::Log::Info("[ABFileWebMgr.SaveLocalFileDict] 当前平台不支持文件存储"); }

std::vector<std::string> ABFileWebMgr::GetDownloadFileList(int32_t, int32_t) {
    // The empty list tells callers that there is nothing to fetch.
    engine::Log::Info("[ABFileWebMgr.GetDownloadFileList] 当前平台不支持下载");
    return {};
}

std::vector<std::string> ABFileWebMgr::GetDownloadListWithDependencies(const std::string&, bool) {
    engine::Log::Info("[ABFileWebMgr.GetDownloadListWithDependencies] 当前平台不支持下载");
    return {};
}

bool ABFileWebMgr::RefreshLocalFileDictInfo(bool) {
    engine::Log::Info("[ABFileWebMgr.RefreshLocalFileDictInfo] 当前平台不支持下载");
    return false;
}

bool ABFileWebMgr::HasCacheFileChanged(const std::string&, int64_t& size) {
    engine::Log::Info("[ABFileWebMgr.HasCacheFileChanged] 当前平台不支持下载");
    // Cleared even though the answer is false, so the caller never reads a leftover size.
    size = 0;
    return false;
}

void ABFileWebMgr::TrySaveTempFileData(const std::string&, int64_t) {
    engine::Log::Info("[ABFileWebMgr.TrySaveTempFileData] 当前平台不支持下载");
}

void ABFileWebMgr::RemoveTempFileData(const std::string&) {
    engine::Log::Info("[ABFileWebMgr.RemoveTempFileData] 当前平台不支持下载");
}

void ABFileWebMgr::TrySaveCacheFileInfo() { engine::Log::Info("[ABFileWebMgr.TrySaveCacheFileInfo] 当前平台不支持下载"); }

int64_t ABFileWebMgr::GetTempFileDownloadSize(const std::string&) {
    engine::Log::Info("[ABFileWebMgr.GetTempFileDownloadSize] 当前平台不支持下载");
    return 0;
}

void ABFileWebMgr::OpenOrCloseBreakpoint(bool) {
    engine::Log::Info("[ABFileWebMgr.OpenOrCloseBreakpoint] 当前平台不支持下载");
}

// The path is ignored: one manifest serves every request. It is null until Run has parsed one, and
// also after a failed parse.
std::shared_ptr<engine::AssetBundleManifest> ABFileWebMgr::GetABManifest(const std::string&) { return manifest; }

}  // namespace KrelGame::AssetBundleModule
