/*
 * Keeps the resume records of partly downloaded bundles in memory and mirrors them to a JSON file.
 * Init comes first: it sets the file path, loads the saved records and keeps just those the table
 * still agrees with. Downloads then add, query and remove records, and TrySaveCacheFileInfo writes
 * them out. While resume is switched off, these later operations do nothing or answer zero or
 * false. Each method takes the table's recursive lock, so methods here may call one another.
 */
#include "client/content/assetbundle/FileManager/AssetBundleTempFileMgr.h"

#include <filesystem>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleTempFileMgr::Init(const std::string& cacheFilePath, const ABFileBaseMgr& table) {
    std::lock_guard guard(lock_);
    cacheFileInfoPath_ = cacheFilePath + std::string(CacheTempFilePath);
    // Cleared before the file is looked for, so a missing or unreadable file leaves no records
    // from an earlier Init.
    cahceDownloadDict.Clear();
    std::error_code ec;
    if (!std::filesystem::exists(cacheFileInfoPath_, ec)) return;
    try {
        auto text = Utility::ReadText(cacheFileInfoPath_);
        // Thrown to the catch below, so an unreadable file and a malformed one end alike: logged,
        // with an empty dictionary.
        if (!text) throw FileListError("cannot read " + cacheFileInfoPath_);
        cahceDownloadDict = FileListJson::ReadCacheTempDict(*text);
        // A record survives only if its bundle still needs downloading and both MD5 and size match
        // the table. A partial file of another server version can't be continued.
        size_t removed = cahceDownloadDict.RemoveIf([&](const std::string& name, const CacheTempFile& rec) {
            if (!table.IsABNeedDownload(name)) return true;
            auto info = table.FindABFileInfo(name);
            if (!info) return true;
            if (rec.md5 != info->downloadMD5) return true;
            if (rec.size != info->size) {
                engine::Log::Error("CacheTempFile缓存的" + name + "md5信息和远端一致，但是大小不一致");
                return true;
            }
            return false;
        });
        // Rewrites the file only when something was dropped. It locks again on the same thread,
        // which the recursive mutex allows.
        if (removed > 0) TrySaveCacheFileInfo();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AssetBundleTempFileMgr]Init:") + e.what());
    }
}

void AssetBundleTempFileMgr::AddFileToCache(const std::string& assetBundleName, const std::string& md5, int64_t size,
                                            int64_t downloadSize) {
    std::lock_guard guard(lock_);
    if (!isOpenBreakPoint) return;
    if (auto* rec = cahceDownloadDict.Find(assetBundleName)) {
        // The size belongs to the MD5, so it is replaced only together with it; for an unchanged
        // MD5 the passed size is ignored.
        if (md5 != rec->md5) {
            rec->md5 = md5;
            rec->size = size;
        }
        // Zero means "no progress to report": for a record at 40 bytes, passing 0 keeps 40 and
        // passing 64 sets 64.
        if (downloadSize != 0) rec->downloadSize = downloadSize;
        return;
    }
    cahceDownloadDict.Set(assetBundleName, CacheTempFile{md5, assetBundleName, size, downloadSize});
}

void AssetBundleTempFileMgr::RemoveFileToCache(const std::string& assetBundleName) {
    std::lock_guard guard(lock_);
    if (!isOpenBreakPoint) return;
    cahceDownloadDict.Remove(assetBundleName);
}

int64_t AssetBundleTempFileMgr::GetCurDownloadSize(const std::string& assetBundleName) const {
    std::lock_guard guard(lock_);
    if (!isOpenBreakPoint) return 0;
    const auto* rec = cahceDownloadDict.Find(assetBundleName);
    return rec ? rec->downloadSize : 0;
}

bool AssetBundleTempFileMgr::CheckFileChange(const std::string& assetBundleName, const std::string& newMd5,
                                             int64_t& size) const {
    std::lock_guard guard(lock_);
    // Set first, so each early return leaves the caller with 0.
    size = 0;
    if (!isOpenBreakPoint) return false;
    const auto* rec = cahceDownloadDict.Find(assetBundleName);
    if (!rec || rec->md5 != newMd5) return false;
    size = rec->size;
    // A matching record without a known size answers false, so true always comes with a nonzero
    // size.
    return size != 0;
}

void AssetBundleTempFileMgr::TrySaveCacheFileInfo(bool synced) {
    std::lock_guard guard(lock_);
    if (!isOpenBreakPoint) return;
    // A failed write is logged and goes no further; callers get no result to test.
    try {
        // Empty until Init has run, and then there is no file to write to.
        if (!cacheFileInfoPath_.empty()) {
            const std::string text = FileListJson::WriteCacheTempDict(cahceDownloadDict);
            if (synced) Utilities::AtomicFileWriter::Write(cacheFileInfoPath_, text);
            else Utilities::AtomicFileWriter::WriteUnsynced(cacheFileInfoPath_, text);
        }
        engine::Log::Info("写入文件CacheTempFile.json成功");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("TrySaveCacheFileInfo:") + e.what());
    }
}

void AssetBundleTempFileMgr::OpenOrCloseBreakpoint(bool isOpen) {
    std::lock_guard guard(lock_);
    // Only the flag changes. Records stay in memory while it is off and are visible again once it
    // is on.
    isOpenBreakPoint = isOpen;
}

bool AssetBundleTempFileMgr::CheckIsOpenBreakPointResume() const {
    std::lock_guard guard(lock_);
    return isOpenBreakPoint;
}

CacheTempDict AssetBundleTempFileMgr::Snapshot() const {
    std::lock_guard guard(lock_);
    return cahceDownloadDict;
}

}  // namespace KrelGame::AssetBundleModule
