/*
 * Runs the start-up list work as a small state machine and keeps the bundle table on disk between
 * runs. Initialize only sets the first step; repeated OnUpdate calls then lead from the local
 * table through the file list and manifest downloads to StepEnd, which merges the lists, checks
 * downloaded copies and calls the end callback. A failed transfer or unreadable list pauses the
 * machine until Continue. During server maintenance the downloads are skipped and the local table
 * is used alone. The other methods mostly answer for single bundles under the base class's lock.
 */
#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Update/DownloadFileStep.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "client/content/utilities/MD5Job.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

namespace fs = std::filesystem;

namespace {
std::string LocalFileDictPath() { return AssetBundleDefine::DPath_Url() + std::string(AssetBundleDefine::LocalFileDict); }

std::string ReadRequired(const std::string& path) {
    std::error_code ec;
    // The !ec test matters: for a missing file, file_size returns the largest value of its type,
    // which would pass for an oversized file. With the test, such a file falls through to the
    // "cannot read" error below.
    if (fs::file_size(path, ec) > Utility::kMaxListFileBytes && !ec)
        throw FileListError(path + " is larger than " + std::to_string(Utility::kMaxListFileBytes) + " bytes");
    auto text = Utility::ReadText(path);
    if (!text) throw FileListError("cannot read " + path);
    return *text;
}
}  // namespace

// The resume manager is given the base class's lock, already constructed at this point, so that
// records and resume data can be guarded by one mutex.
ABFileLocalMgr::ABFileLocalMgr() : tempFileMgr(lock_) {}

void ABFileLocalMgr::Initialize(EndCallBack callback) {
    ABFileBaseMgr::Initialize(std::move(callback));
    auto locator = Locator::Inst();
    isServerMaintenanceDuring = locator && locator->IsServerMaintenanceDuring();
    m_isOnlyCheckFileList = false;
    nowStep = ABFileManagerInitStep::Start;
    nowState = ABFileManagerInitStepState::Start;
}

// Carries out at most one step action per call. The transfer is updated before the pause test, so
// it is still driven while the machine is paused.
void ABFileLocalMgr::OnUpdate() {
    if (fileDownloadStep) fileDownloadStep->Update();
    if (nowState == ABFileManagerInitStepState::Pause) return;
    // A copy, because a step may change nowStep before something throws, and the error text must
    // name the step that was running.
    const ABFileManagerInitStep step = nowStep;
    try {
        switch (step) {
            case ABFileManagerInitStep::Start:
                BuildLocalTable();
                nowStep = isServerMaintenanceDuring ? ABFileManagerInitStep::End : ABFileManagerInitStep::DownloadFileList;
                nowState = ABFileManagerInitStepState::Start;
                break;
            case ABFileManagerInitStep::DownloadFileList:
                StepDownload(AssetBundleDefine::FileList, AssetBundleDefine::DownloadFileList,
                             m_isOnlyCheckFileList ? ABFileManagerInitStep::End
                                                                                : ABFileManagerInitStep::DownloadManifest);
                break;
            case ABFileManagerInitStep::DownloadManifest:
                StepDownload(AssetBundleDefine::AssetBundleManifestFileName, AssetBundleDefine::AssetBundleManifestFileName,
                             ABFileManagerInitStep::End);
                break;
            case ABFileManagerInitStep::End:
                StepEnd();
                break;
            case ABFileManagerInitStep::None:
                break;
        }
    } catch (...) {
        std::throw_with_nested(
            std::runtime_error(std::string("[AssetBundleFileManager]在") + ToString(step) + "出现错误"));
    }
}

// One call starts the transfer and later calls poll it. Only Finish advances; an error pauses
// within the same step, so Continue fetches the same file again.
void ABFileLocalMgr::StepDownload(std::string_view fileName, std::string_view saveName, ABFileManagerInitStep next) {
    // StepEnd destroys the download step, so a later CheckFileList run arrives here without one.
    if (!fileDownloadStep) fileDownloadStep = std::make_unique<DownloadFileStep>(downloadUrls);
    if (nowState == ABFileManagerInitStepState::Start) {
        nowState = ABFileManagerInitStepState::Wait;
        fileDownloadStep->Start(std::string(fileName));
        if (fileDownloadStep->Status() == DownloadFileStepEnum::Error) nowState = ABFileManagerInitStepState::Pause;
        return;
    }
    if (nowState != ABFileManagerInitStepState::Wait) return;
    switch (fileDownloadStep->Status()) {
        case DownloadFileStepEnum::Finish:
            // Saving comes before the step change because StepEnd reads the file list back from
            // disk, not from these bytes.
            SaveDownloadFile(std::string(saveName), fileDownloadStep->DownloadBytes());
            nowStep = next;
            nowState = ABFileManagerInitStepState::Start;
            break;
        case DownloadFileStepEnum::Error:
            nowState = ABFileManagerInitStepState::Pause;
            break;
        default:
            break;
    }
}

// Prefers the table saved by an earlier run, because it remembers which bundles were downloaded.
// If that file is missing or unreadable, the table is rebuilt from the packaged list, with each
// mark at 0, and saved at once.
void ABFileLocalMgr::BuildLocalTable() {
    std::error_code ec;
    fs::create_directories(AssetBundleDefine::DPath_Url(), ec);
    const std::string path = LocalFileDictPath();
    if (fs::exists(path, ec)) {
        try {
            auto table = std::make_unique<FileInfoDict>(FileListJson::ReadFileInfoDict(ReadRequired(path)));
            std::lock_guard guard(lock_);
            fileInfoDict = std::move(table);
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[AssetBundleFileManager]解析本地Filelist失败，可能是文件损坏，删除文件重新生成") +
                               "\n" + e.what());
            fs::remove(path, ec);
        }
    }
    const bool isEncryption = IsABEncryption();
    NameDict names;
    if (isEncryption) names = ReadPackagedNameDict();
    FileListDict packaged = FileListJson::ReadFileList(ReadRequired(AssetBundleDefine::StreamingFileListPath()));
    InitFileInfoDict(packaged, isEncryption, names);
    SaveLocalFileDict();
}

// Gives an empty dictionary when the file is missing, blank or malformed. InitFileInfoDict then
// reports and skips each packaged bundle, since none has an internal name.
NameDict ABFileLocalMgr::ReadPackagedNameDict() {
    auto text = Utility::ReadText(AssetBundleDefine::StreamingABNameDictPath());
    if (!text || engine::IsNullOrWhiteSpace(*text)) return {};
    try {
        return FileListJson::ReadNameDict(*text);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AssetBundleFileManager]解析ABDESNameDict.json失败，可能是打包时出错导致") + "\n" +
                           e.what());
        return {};
    }
}

// The list is read, filtered and measured before the table is touched, so a damaged file leads
// back to the download step and not to a half merged table.
void ABFileLocalMgr::StepEnd() {
    FileListDict serverList;
    try {
        // In maintenance serverList stays empty: the merge adds nothing, the level data goes back
        // to undivided with maximum 0, and the file check ends early.
        if (isServerMaintenanceDuring) {
            engine::Log::Info("[AssetBundle模块]服务器维护中，不会下载FileList.json和AssetBundleManifest.json");
        } else {
            serverList = FileListJson::ReadFileList(
                ReadRequired(AssetBundleDefine::DPath_Url() + std::string(AssetBundleDefine::DownloadFileList)));
        }
        // Names that cannot be paths under the download folder count as unlisted.
        serverList.RemoveIf([](const std::string& name, const AssetBundleMD5&) {
            if (IsSafeBundleName(name)) return false;
            engine::Log::Error("[AssetBundleFileManager]FileList里的包名不合法，已忽略：" + name);
            return true;
        });
        ComputeDivide(&serverList);
        if (isDivideAssetBundle)
            engine::Log::Warning("采用了分级下载资源");
        else
            engine::Log::Warning("没有采用了分级下载资源");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AssetBundleFileManager]解析下载的Filelist失败，可能是文件损坏，点击确定后重新下载") +
                           "\n" + e.what());
        // Step and state are set before the handler is told, so a handler that calls Continue
        // straight away restarts the download and is not overruled by the pause.
        nowStep = ABFileManagerInitStep::DownloadFileList;
        nowState = ABFileManagerInitStepState::Pause;
        if (auto locator = Locator::Inst())
            if (auto* handler = locator->ExceptionHandler())
                handler->DownLoadExceptionCallBack(EmAbExceptionType::NetworkError, std::string(AssetBundleDefine::FileList));
        return;
    }
    // The order matters. The resume manager and the file check come after the merge, so they meet
    // the merged records. The finished flag and the None step are set before the callback, which
    // therefore sees a completed run and can begin another with CheckFileList without its step
    // being overwritten.
    MergeABFileDict(&serverList);
    tempFileMgr.Init(AssetBundleDefine::DPath_Url(), *this);
    configUpdateEnd = true;
    nowStep = ABFileManagerInitStep::None;
    CheckLocalResIntegrality(&serverList);
    if (processEndCallBack) processEndCallBack();
    if (fileDownloadStep) {
        fileDownloadStep->Stop();
        fileDownloadStep.reset();
    }
}

// Finds downloaded files that have vanished, by existence only; DropChangedDownloads is the one
// that compares contents. A reset mark stays in memory and is not saved here.
void ABFileLocalMgr::CheckLocalResIntegrality(const FileListDict* downloadFileDictTemp) {
    engine::Log::Info("Start:检查本地ab的完整性");
    if (!AssetBundleManager::IsNeedDownloadAssetBundle) return;
    if (RecordCount() == 0 || !downloadFileDictTemp || downloadFileDictTemp->Empty()) return;
    try {
        const std::string folder = AssetBundleDefine::DPath_Url();
        std::lock_guard guard(lock_);
        for (auto& [name, info] : *fileInfoDict) {
            // Packaged copies do not live in this folder, and a record already waiting for
            // download needs no reset.
            if (!downloadFileDictTemp->Contains(name) || info.inAppAssetMark != 1 || info.NeedDownload()) continue;
            const std::string path = folder + info.LoadName();
            std::error_code ec;
            if (!fs::exists(path, ec)) {
                info.ResetDownloadMark();
                engine::Log::Error("资源:" + path + "在本地不存在了，重置需要下载的标识，重新下载");
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[CheckLocalResIntegrality]检查本地资源完整性出错:") + e.what());
    }
    engine::Log::Info("End:检查本地ab的完整性");
}

// Restarts the current step from its beginning: a transfer is started anew, not waited for
// further. After a finished run the step is None and nothing happens.
void ABFileLocalMgr::Continue() { nowState = ABFileManagerInitStepState::Start; }

void ABFileLocalMgr::Stop() {
    nowState = ABFileManagerInitStepState::Pause;
    if (fileDownloadStep) fileDownloadStep->Stop();
}

// A nonzero mark selects the download folder only while downloading is enabled. With it off, even
// such a record is read from the packaged folder.
std::optional<std::string> ABFileLocalMgr::GetABBasePath(const std::string& assetBundleName, int32_t) const {
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (!info) return std::nullopt;
    if (AssetBundleManager::IsNeedDownloadAssetBundle && info->inAppAssetMark != 0) return AssetBundleDefine::DPath_Url();
    return AssetBundleDefine::SPath_Url();
}

// Also creates the parent folders, since names may contain slashes: ui/login needs ui under the
// download folder. A refused name gives an empty string, which callers must test for.
std::string ABFileLocalMgr::GetABSavePath(const std::string& assetBundleName) {
    if (!IsSafeBundleName(assetBundleName)) {
        engine::Log::Error("[AssetBundleFileManager]包名不合法，不能保存：" + assetBundleName);
        return {};
    }
    const std::string path = AssetBundleDefine::DPath_Url() + assetBundleName;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return path;
}

// The lock is held through the write too, so records cannot change while being serialised and two
// saves cannot interleave.
void ABFileLocalMgr::SaveLocalFileDict() {
    std::lock_guard guard(lock_);
    if (!fileInfoDict) return;
    Utilities::AtomicFileWriter::Write(LocalFileDictPath(), FileListJson::WriteFileInfoDict(*fileInfoDict));
}

std::vector<std::string> ABFileLocalMgr::DropChangedDownloads(const std::vector<std::string>& names) {
    std::vector<std::string> dropped;
    const std::string folder = AssetBundleDefine::DPath_Url();
    {
        std::lock_guard guard(lock_);
        if (!fileInfoDict) return dropped;
        for (const auto& name : names) {
            AssetBundleFileInfo* info = fileInfoDict->Find(name);
            // Packaged copies are read as shipped; a record already to fetch has nothing to drop.
            if (!info || info->inAppAssetMark == 0 || info->NeedDownload()) continue;
            const std::string path = folder + info->LoadName();
            std::string md5;
            try {
                md5 = Utilities::MD5Job::GenerateFileMD5(path);
            } catch (const std::exception&) {
            }
            // An unreadable file leaves md5 empty and must be dropped. Without the first test it
            // would match a record whose downloadMD5 is empty as well.
            if (!md5.empty() && md5 == info->downloadMD5) continue;
            engine::Log::Error("[AssetBundleFileManager]" + name + "的本地文件md5与FileList不一致，重新下载");
            info->ResetDownloadMark();
            std::error_code ec;
            fs::remove(path, ec);
            dropped.push_back(name);
        }
    }
    if (!dropped.empty()) SaveLocalFileDict();
    return dropped;
}

std::string ABFileLocalMgr::SaveDownloadFile(const std::string& assetBundleName, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(AssetBundleDefine::DPath_Url(), ec);
    const std::string path = AssetBundleDefine::DPath_Url() + assetBundleName;
    Utilities::AtomicFileWriter::Write(path, bytes);
    return path;
}

// Both bounds are inclusive and lower levels come first. With a highest level of 2, a request for
// 0 to 5 is cut to 0 to 2, while 3 to 5 becomes 3 to 2 and returns an empty list after the error
// line. Before the first StepEnd the highest level is 0.
std::vector<std::string> ABFileLocalMgr::GetDownloadFileList(int32_t startAssetBundleLevel,
                                                             int32_t maxAssetBundleLevel) {
    if (maxAssetBundleLevel > maxDivideResLevel) {
        engine::Log::Info(engine::Format("[资源下载]{0}>{1},请检查传递的参数是否正确", maxAssetBundleLevel, maxDivideResLevel));
        maxAssetBundleLevel = maxDivideResLevel;
    }
    std::vector<std::string> out;
    if (startAssetBundleLevel > maxAssetBundleLevel) {
        engine::Log::Error(engine::Format("[资源下载模块]{0}>{1}起始下载资源级别超过最大下载资源级别", startAssetBundleLevel,
                                          maxAssetBundleLevel));
        return out;
    }
    std::unordered_set<std::string> seen;
    for (int32_t level = startAssetBundleLevel; level <= maxAssetBundleLevel; ++level) {
        for (auto& [lv, names] : GetDownloadFileDict(level))
            for (auto& name : names)
                if (seen.insert(name).second) out.push_back(name);
        // Leaves before ++level could overflow when the upper bound is the largest int32_t.
        if (level == INT32_MAX) break;
    }
    return out;
}

// The bundle itself comes first, then its dependencies in the manifest's order. Without a loader
// or manifest only the bundle itself can be listed.
std::vector<std::string> ABFileLocalMgr::GetDownloadListWithDependencies(const std::string& _assetBundleName,
                                                                         bool _includeSelf) {
    std::vector<std::string> out;
    if (_includeSelf && IsABNeedDownload(_assetBundleName)) out.push_back(_assetBundleName);
    auto loader = AssetBundleManager::loader;
    if (!loader || !loader->manifest) return out;
    for (const auto& dep : loader->manifest->GetAllDependencies(_assetBundleName)) {
        // The loader may map a dependency to another variant, so the remapped name is the one
        // checked and listed.
        std::string name = loader->RemapVariantName(dep);
        if (!IsABNeedDownload(name)) continue;
        if (AssetBundleManager::updater && AssetBundleManager::updater->IsSpecialDownloaded(name)) continue;
        out.push_back(std::move(name));
    }
    return out;
}

// Brings the saved table in line with the package now installed. It works on the file and leaves
// fileInfoDict alone, so the result counts once BuildLocalTable reads the file. False means no
// saved table, a blank or null packaged list, or an exception.
bool ABFileLocalMgr::RefreshLocalFileDictInfo(bool isABEncryption) {
    engine::Log::Info("Start:强制更新APK，开始重新整理LocalFileDict数据");
    try {
        const std::string path = LocalFileDictPath();
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            engine::Log::Warning("[强更包整理DownloadFileList]DownloadFileList文件不存在");
            return false;
        }
        FileInfoDict saved = FileListJson::ReadFileInfoDict(ReadRequired(path));
        auto packagedText = Utility::ReadText(AssetBundleDefine::StreamingFileListPath());
        if (!packagedText || engine::Trim(*packagedText).empty() || engine::Trim(*packagedText) == "null") return false;
        FileListDict packaged = FileListJson::ReadFileList(*packagedText);
        NameDict names;
        if (isABEncryption) names = ReadPackagedNameDict();
        for (const auto& [key, entry] : packaged) {
            AssetBundleFileInfo* rec = saved.Find(key);
            if (rec && rec->inAppAssetMark != 0) {
                // The downloaded copy gives way to the packaged one. If the package has hash B and
                // the next server list also says B, the merge keeps the packaged copy; if the list
                // says C, the merge sets the mark to 1 again.
                rec->downloadLevel = entry.downloadLevel;
                rec->localHash = entry.assetsHash;
                rec->size = entry.size;
                rec->abbLevel = entry.abbLevel;
                rec->inAppAssetMark = 0;
            } else if (rec && rec->localHash != entry.assetsHash) {
                rec->downloadLevel = entry.downloadLevel;
                rec->localHash = entry.assetsHash;
                rec->size = entry.size;
                rec->abbLevel = entry.abbLevel;
            } else if (!rec) {
                AssetBundleFileInfo info;
                info.assetBundleName = key;
                info.internalName = key;
                info.downloadLevel = entry.downloadLevel;
                info.localHash = entry.assetsHash;
                info.size = entry.size;
                info.abbLevel = entry.abbLevel;
                info.inAppAssetMark = 0;
                rec = &saved.Set(key, std::move(info));
            }
            // Done for unchanged records as well, because the internal name is taken from the
            // package even when the contents stayed the same.
            if (isABEncryption) {
                if (const std::string* internal = names.Find(key))
                    rec->internalName = *internal;
                else
                    engine::Log::Error(
                        "[AssetBundleFileManager]包体里的FileList.json和ABDESNameDict.json不一致，可能是打包时出错导致。不一致的包名：" +
                        key);
            } else {
                rec->internalName = key;
            }
        }
        // Drops records of packaged bundles that the package no longer lists, along with a plain
        // file of that name in the download folder. Records still marked as downloaded are kept
        // even if the package does not list them.
        saved.RemoveIf([&](const std::string& name, const AssetBundleFileInfo& info) {
            if (info.inAppAssetMark != 0 || packaged.Contains(name)) return false;
            if (IsSafeBundleName(name)) {
                const std::string file = AssetBundleDefine::DPath_Url() + name;
                std::error_code rec;
                if (fs::is_regular_file(file, rec)) fs::remove(file, rec);
            } else {
                engine::Log::Error("[AssetBundleFileManager]包名不合法，不删除文件：" + name);
            }
            return true;
        });
        // Written last, so an exception anywhere above leaves the saved table as it was.
        Utilities::AtomicFileWriter::Write(path, FileListJson::WriteFileInfoDict(saved));
        engine::Log::Info("End:强制更新APK，开始重新整理LocalFileDict数据:" + path);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("强制更新APK,覆盖资源目录出错") + "\n" + e.what());
        return false;
    }
}

// An unknown bundle answers false with size 0. Otherwise the list's current MD5 goes along, so the
// partial data is judged against the version now wanted.
bool ABFileLocalMgr::HasCacheFileChanged(const std::string& assetBundleName, int64_t& size) {
    std::lock_guard guard(lock_);
    size = 0;
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (!info) return false;
    return tempFileMgr.CheckFileChange(assetBundleName, info->downloadMD5, size);
}

void ABFileLocalMgr::TrySaveTempFileData(const std::string& assetBundleName, int64_t downloadSize) {
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (info) tempFileMgr.AddFileToCache(assetBundleName, info->downloadMD5, info->size, downloadSize);
}

void ABFileLocalMgr::RemoveTempFileData(const std::string& assetBundleName) {
    std::lock_guard guard(lock_);
    if (fileInfoDict && fileInfoDict->Contains(assetBundleName)) tempFileMgr.RemoveFileToCache(assetBundleName);
}

void ABFileLocalMgr::TrySaveCacheFileInfo() { tempFileMgr.TrySaveCacheFileInfo(); }

void ABFileLocalMgr::SaveResumeRecordsOnStart() { tempFileMgr.TrySaveCacheFileInfo(false); }

int64_t ABFileLocalMgr::GetTempFileDownloadSize(const std::string& assetBundleName) {
    std::lock_guard guard(lock_);
    if (!fileInfoDict || !fileInfoDict->Contains(assetBundleName)) return 0;
    return tempFileMgr.GetCurDownloadSize(assetBundleName);
}

void ABFileLocalMgr::OpenOrCloseBreakpoint(bool isOpen) { tempFileMgr.OpenOrCloseBreakpoint(isOpen); }

std::shared_ptr<engine::AssetBundleManifest> ABFileLocalMgr::GetABManifest(const std::string& manifestPath) {
    return Utility::GetAssetBundleManifestAtPath(manifestPath);
}

// None as the argument means the step after the current one, found by adding 1 to its value, so
// the enumerators must stay in running order.
void ABFileLocalMgr::NextStep(ABFileManagerInitStep step) {
    nowStep = step == ABFileManagerInitStep::None ? static_cast<ABFileManagerInitStep>(int32_t(nowStep) + 1) : step;
    nowState = ABFileManagerInitStepState::Start;
}

// Makes the next OnUpdate rerun the sequence from the local table; StepEnd will call the end
// callback again. With true, the manifest download is left out and the file list leads straight to
// StepEnd. The maintenance flag keeps the value read by Initialize.
void ABFileLocalMgr::CheckFileList(bool onlyCheckFileList) {
    m_isOnlyCheckFileList = onlyCheckFileList;
    nowStep = ABFileManagerInitStep::Start;
    nowState = ABFileManagerInitStepState::Start;
}

}  // namespace KrelGame::AssetBundleModule
