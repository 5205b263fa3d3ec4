/*
 * Keeps the in-memory table of bundle records and answers path, version and level questions from
 * it. InitFileInfoDict fills it from the packaged list, MergeABFileDict lays the downloaded list
 * over it, and UpdateABFileDict marks a record as fetched once its MD5 matches. In a record,
 * localHash tells which content the client has, downloadHash which one the list asks for, and
 * inAppAssetMark where the copy is read: 0 packaged, 1 downloaded. Lookups take the recursive lock
 * and treat a missing table like an unknown name. Saving is left to the derived class.
 */
#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"

#include "client/content/assetbundle/FileManager/ABFileManagerInitStep.h"

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Update/DownloadFileStep.h"
#include "client/content/assetbundle/Utility.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

const char* ToString(ABFileManagerInitStep step) {
    switch (step) {
        case ABFileManagerInitStep::None: return "None";
        case ABFileManagerInitStep::Start: return "Start";
        case ABFileManagerInitStep::DownloadFileList: return "DownloadFileList";
        case ABFileManagerInitStep::DownloadManifest: return "DownloadManifest";
        case ABFileManagerInitStep::End: return "End";
    }
    return "None";
}

ABFileBaseMgr::ABFileBaseMgr() = default;
ABFileBaseMgr::~ABFileBaseMgr() = default;

// Prepares a run but starts no transfer. The addresses must be built first, because the download
// step is constructed from them; the callback is only stored here.
void ABFileBaseMgr::Initialize(EndCallBack callback) {
    configUpdateEnd = false;
    InitDownloadUrls();
    fileDownloadStep = std::make_unique<DownloadFileStep>(downloadUrls);
    processEndCallBack = std::move(callback);
}

// Starts from an empty list, so a repeated Initialize leaves no duplicates; without a locator the
// list stays empty. With platform folder Android, host/res and host/res/ both become
// host/res/Android/.
void ABFileBaseMgr::InitDownloadUrls() {
    downloadUrls.clear();
    auto locator = Locator::Inst();
    if (!locator) return;
    const std::string platform = Utility::GetPlatformName().value_or("");
    int index = 0;
    for (std::string url : locator->DownloadPath()) {
        if (!url.ends_with('/')) url += '/';
        url += platform + "/";
        ++index;
        engine::Log::Info(engine::Format("[AssetBundleFileManager]下载目录地址{0}:", index) + url);
        downloadUrls.push_back(std::move(url));
    }
}

std::optional<std::string> ABFileBaseMgr::GetABBasePath(const std::string& assetBundleName, int32_t) const {
    std::lock_guard guard(lock_);
    if (!fileInfoDict || !fileInfoDict->Contains(assetBundleName)) return std::nullopt;
    return AssetBundleDefine::SPath_Url();
}

// The folder comes from the virtual GetABBasePath, so a derived class's choice of folder counts
// here too. That call releases the lock before this one takes it, hence the second lookup with its
// own null check.
std::optional<std::string> ABFileBaseMgr::GetAssetBundlePath(const std::string& assetBundleName) const {
    auto base = GetABBasePath(assetBundleName, 0);
    if (!base) return std::nullopt;
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (!info) return std::nullopt;
    return *base + info->LoadName();
}

bool ABFileBaseMgr::IsABNeedDownload(const std::string& assetBundleName) const {
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    return info && info->NeedDownload();
}

std::optional<AssetBundleFileInfo> ABFileBaseMgr::FindABFileInfo(const std::string& abName) const {
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(abName) : nullptr;
    if (!info) return std::nullopt;
    return *info;
}

std::optional<AssetBundleFileInfo> ABFileBaseMgr::GetABFileInfo(const std::string& abName) const {
    auto info = FindABFileInfo(abName);
    if (!info) engine::Log::Error("[AssetBundleFileManager]LocalFileDict里没有这个ab包信息：" + abName);
    return info;
}

// Judges the name alone, by extension, platform name or active variant suffix; a true answer does
// not mean the table has the bundle.
bool ABFileBaseMgr::CheckIsAssetBundle(const std::string& assetBundleName) const {
    if (assetBundleName.empty()) return false;
    if (assetBundleName.ends_with(AssetBundleDefine::ExtName) || assetBundleName.ends_with(AssetBundleDefine::Mp4Name))
        return true;
    if (auto platform = Utility::GetPlatformName(); platform && assetBundleName == *platform) return true;
    if (auto loader = AssetBundleManager::loader) {
        for (const auto& variant : loader->ActiveVariants()) {
            // The name must be longer than the dot plus the variant: with variant hd, .hd has 3
            // characters and is passed over, while a.hd has 4 and matches.
            if (variant.empty() || assetBundleName.size() <= variant.size() + 1) continue;
            if (assetBundleName.ends_with("." + variant)) return true;
        }
    }
    return false;
}

bool ABFileBaseMgr::IsABInStreamingAssets(const std::string& assetBundleName) const {
    std::lock_guard guard(lock_);
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    return info && info->inAppAssetMark == 0;
}

// The comparison is exact, so both texts must use the same letter case. True also means the record
// exists, which UpdateABFileDict relies on.
bool ABFileBaseMgr::CompareMD5Locked(const std::string& assetBundleName, const std::string& downloadMD5) const {
    const AssetBundleFileInfo* info = fileInfoDict ? fileInfoDict->Find(assetBundleName) : nullptr;
    if (!info) {
        engine::Log::Error("[AssetBundleFileManager]FileList里没有这个ab包：" + assetBundleName);
        return false;
    }
    if (info->downloadMD5 == downloadMD5) return true;
    engine::Log::Error("[AssetBundleFileManager]下载的文件:" + assetBundleName + ",md5错误，服务器Filelist的md5：" +
                       info->downloadMD5 + "，下载的文件md5：" + downloadMD5);
    return false;
}

bool ABFileBaseMgr::CompareMD5(const std::string& assetBundleName, const std::string& downloadMD5) const {
    std::lock_guard guard(lock_);
    return CompareMD5Locked(assetBundleName, downloadMD5);
}

bool ABFileBaseMgr::UpdateABFileDict(const std::string& assetBundleName, const std::string& downloadMD5) {
    {
        std::lock_guard guard(lock_);
        if (!CompareMD5Locked(assetBundleName, downloadMD5)) return false;
        // No null check is needed: the lock has been held since the comparison that found this
        // record.
        AssetBundleFileInfo* info = fileInfoDict->Find(assetBundleName);
        // With equal hashes the next merge takes this copy as current, and the mark sends reads to
        // the download folder. Only memory changes here; SaveLocalFileDict makes it last.
        info->localHash = info->downloadHash;
        info->abbLevel = 0;
        info->inAppAssetMark = 1;
    }
    engine::Log::Info("UpdateABFileDict:" + assetBundleName + ",完成");
    return true;
}

// The map has at most one key, the requested level, and is empty when nothing on that level is
// waiting.
std::map<int32_t, std::vector<std::string>> ABFileBaseMgr::GetDownloadFileDict(int32_t needDownloadLevel) const {
    std::map<int32_t, std::vector<std::string>> out;
    std::lock_guard guard(lock_);
    if (!fileInfoDict) return out;
    for (const auto& [name, info] : *fileInfoDict) {
        if (info.downloadLevel != needDownloadLevel || !info.NeedDownload() || !CheckIsAssetBundle(name)) continue;
        out[needDownloadLevel].push_back(name);
    }
    return out;
}

std::map<int32_t, std::vector<std::string>> ABFileBaseMgr::GetAllABFileDict(int32_t assetBundleLevel) const {
    std::map<int32_t, std::vector<std::string>> out;
    std::lock_guard guard(lock_);
    if (!fileInfoDict) return out;
    for (const auto& [name, info] : *fileInfoDict) {
        if (info.downloadLevel != assetBundleLevel || !CheckIsAssetBundle(name)) continue;
        out[assetBundleLevel].push_back(name);
    }
    return out;
}

// An unknown name yields 0, which is also an ordinary level; only the error line tells the two
// apart.
int32_t ABFileBaseMgr::GetABDownloadLevel(const std::string& abName) const {
    auto info = FindABFileInfo(abName);
    if (!info) {
        engine::Log::Error("fileInfoDict中不存在" + abName + "资源");
        return 0;
    }
    return info->downloadLevel;
}

bool ABFileBaseMgr::IsABEncryption() {
    auto locator = Locator::Inst();
    auto config = locator ? locator->Config() : nullptr;
    return config && !config->DESKey.empty();
}

// Builds the new table aside and swaps it in under the lock, so readers never see it half filled
// during the loop. A missing config, or one that excludes bundles, gives an empty table, not a
// null one. After an exception the records gathered so far are installed.
void ABFileBaseMgr::InitFileInfoDict(const FileListDict& abFileDict, bool isABEncryption,
                                     const NameDict& abDESNameDict) {
    auto table = std::make_unique<FileInfoDict>();
    try {
        auto locator = Locator::Inst();
        auto config = locator ? locator->Config() : nullptr;
        if (config && config->IncludeAssetBundle) {
            table->Reserve(abFileDict.Size());
            for (const auto& [key, entry] : abFileDict) {
                AssetBundleFileInfo info;
                info.assetBundleName = key;
                info.downloadLevel = entry.downloadLevel;
                info.localHash = entry.assetsHash;
                info.size = entry.size;
                info.abbLevel = entry.abbLevel;
                info.inAppAssetMark = 0;
                if (isABEncryption) {
                    // An encrypted package stores the file under its internal name, so a bundle
                    // without one could not be located. It is left out and the others still load.
                    const std::string* internal = abDESNameDict.Find(key);
                    if (!internal) {
                        engine::Log::Error(
                            "[AssetBundleFileManager]包体里的FileList.json和ABDESNameDict.json不一致，可能是打包时出错导致。不一致的包名：" +
                            key);
                        continue;
                    }
                    info.internalName = *internal;
                } else {
                    info.internalName = key;
                }
                table->Set(key, std::move(info));
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("[InitFileInfoDict] error:{0}", std::string(e.what())));
    }
    std::lock_guard guard(lock_);
    fileInfoDict = std::move(table);
}

// Checks one segment at a time and refuses only a segment that is exactly two dots: ui/../a fails,
// ui/a..b passes. The <= in the loop admits the empty last segment of a name ending in a slash,
// where substr at size() is still valid.
bool ABFileBaseMgr::IsSafeBundleName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (std::string_view(name).substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Works without an earlier InitFileInfoDict by creating the table itself. Records that the list
// does not name are kept unchanged.
void ABFileBaseMgr::MergeABFileDict(const FileListDict* remoteDict) {
    if (!remoteDict) return;
    std::lock_guard guard(lock_);
    if (!fileInfoDict) fileInfoDict = std::make_unique<FileInfoDict>();
    fileInfoDict->Reserve(fileInfoDict->Size() + remoteDict->Size());
    for (const auto& [key, entry] : *remoteDict) {
        if (!IsSafeBundleName(key)) {
            engine::Log::Error("[AssetBundleFileManager]FileList里的包名不合法，已忽略：" + key);
            continue;
        }
        if (AssetBundleFileInfo* info = fileInfoDict->Find(key)) {
            info->downloadMD5 = entry.MD5;
            info->downloadHash = entry.assetsHash;
            info->downloadLevel = entry.downloadLevel;
            info->size = entry.size;
            // A packaged record with localHash A stays packaged while the list also says A. If the
            // list says B, the mark becomes 1 and reads go to the download folder. A downloaded
            // copy whose hash still matches keeps its mark.
            if (info->downloadHash != info->localHash) {
                info->abbLevel = 0;
                info->inAppAssetMark = 1;
            }
            continue;
        }
        // A bundle known only from the list: localHash is not set, as no copy exists yet, and the
        // internal name is the plain bundle name.
        AssetBundleFileInfo info;
        info.assetBundleName = key;
        info.internalName = key;
        info.downloadMD5 = entry.MD5;
        info.downloadHash = entry.assetsHash;
        info.downloadLevel = entry.downloadLevel;
        info.size = entry.size;
        info.abbLevel = 0;
        info.inAppAssetMark = 1;
        fileInfoDict->Set(key, std::move(info));
    }
}

void ABFileBaseMgr::ComputeDivide(const FileListDict* remoteDict) {
    isDivideAssetBundle = false;
    maxDivideResLevel = 0;
    if (!remoteDict) return;
    bool first = true;
    for (const auto& [key, entry] : *remoteDict) {
        if (entry.downloadLevel != 0) isDivideAssetBundle = true;
        // The first entry is taken as it stands, so a list with only the levels -3 and -1 yields
        // -1 and not the initial 0.
        if (first || entry.downloadLevel > maxDivideResLevel) maxDivideResLevel = entry.downloadLevel;
        first = false;
    }
}

std::vector<AssetBundleFileInfo> ABFileBaseMgr::Records() const {
    std::lock_guard guard(lock_);
    std::vector<AssetBundleFileInfo> out;
    if (!fileInfoDict) return out;
    out.reserve(fileInfoDict->Size());
    for (const auto& [k, v] : *fileInfoDict) out.push_back(v);
    return out;
}

size_t ABFileBaseMgr::RecordCount() const {
    std::lock_guard guard(lock_);
    return fileInfoDict ? fileInfoDict->Size() : 0;
}

}  // namespace KrelGame::AssetBundleModule
