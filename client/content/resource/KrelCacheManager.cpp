/*
 * Serves cache files through one CacheFolder rooted at the asset bundle data path. DeleteDirectory
 * stands apart: it takes a full path and is bounded by the persistent data folder instead of that
 * root.
 */
#include "client/content/resource/KrelCacheManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <filesystem>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/resource/CacheFolder.h"

namespace fs = std::filesystem;

namespace KrelGame::Resource {

namespace {
// True for the persistent folder itself and for paths below it. With /data/app as base,
// /data/app/../x folds to /data/x and is refused.
bool InsidePersistentFolder(const fs::path& folder) {
    const std::string persistent = engine::Application::persistentDataPath();
    if (persistent.empty()) return false;
    const fs::path base = fs::path(persistent).lexically_normal();
    // A bare root would contain every path on its drive and a relative base has no fixed place, so
    // both refuse everything.
    if (base == base.root_path() || !base.is_absolute()) return false;
    const fs::path target = fs::absolute(folder).lexically_normal();
    auto b = base.begin();
    auto t = target.begin();
    // An empty component marks a trailing separator and ends the comparison.
    for (; b != base.end() && !b->empty(); ++b, ++t)
        if (t == target.end() || *b != *t) return false;
    return true;
}

void DeleteTree(const fs::path& folder);
}  // namespace

// False means refused. True is also returned when there was no folder to delete, and file system
// errors are thrown.
bool KrelCacheManager::DeleteDirectory(const std::string& path) {
    const fs::path folder{path};
    if (!InsidePersistentFolder(folder)) {
        engine::Log::Error("[KrelCacheManager]refused to delete a folder outside the persistent data folder: " + path);
        return false;
    }
    DeleteTree(folder);
    return true;
}

namespace {
void DeleteTree(const fs::path& folder) {
    if (!fs::is_directory(fs::symlink_status(folder))) return;
    // The listing is completed before anything is removed, so the iterator never walks a folder
    // that is being changed.
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // A link to a folder is put with the files, so the link goes and its target stays.
        if (entry.is_directory() && !entry.is_symlink()) {
            folders.push_back(entry.path());
        } else {
            files.push_back(entry.path());
        }
    }
    for (const auto& sub : folders) DeleteTree(sub);
    for (const auto& file : files) fs::remove(file);
    // remove_all takes what appeared meanwhile and never follows links.
    fs::remove_all(folder);
}
}  // namespace

std::string KrelCacheManager::GetRootPath() { return AssetBundleModule::AssetBundleDefine::DataPath(); }

const CacheFolder& KrelCacheManager::Folder() {
    // The object is built once, but the lambda runs on each call and so follows a changed data
    // path.
    static const CacheFolder folder(
        [] {
            // CacheFolder adds its own separator, so trailing slashes are cut: /data/ab// becomes
            // /data/ab, while a lone / is kept.
            std::string root = GetRootPath();
            while (root.size() > 1 && root.back() == '/') root.pop_back();
            return root;
        },
        "[KrelCacheManager]");
    return folder;
}

std::string KrelCacheManager::GetFolderPath(std::string_view folderName) { return Folder().GetFolderPath(folderName); }

std::string KrelCacheManager::GetFilePath(std::string_view folderName, std::string_view fileName) {
    return Folder().GetFilePath(folderName, fileName);
}

std::string KrelCacheManager::GetFilePathWithExt(std::string_view folderName, std::string_view fileName,
                                                 std::string_view ext) {
    return Folder().GetFilePathWithExt(folderName, fileName, ext);
}

std::string KrelCacheManager::GetFilePathWithFolderAndExt(std::string_view folderPath, std::string_view fileName,
                                                          std::string_view ext) {
    // The first argument is a full folder path, not a name below the root. The extension is joined
    // beforehand, so the check sees the complete file name.
    return Folder().GetFilePathByFolderPath(folderPath, std::string(fileName) + std::string(ext));
}

void KrelCacheManager::DeleteFile(std::string_view folderName, std::string_view fileName) {
    Folder().DeleteFile(folderName, fileName);
}

void KrelCacheManager::DeleteFolder(std::string_view folderName) { Folder().DeleteFolder(folderName); }

std::optional<std::vector<std::string>> KrelCacheManager::GetChildFolders(std::string_view folderName) {
    return Folder().GetChildFolders(folderName);
}

std::string KrelCacheManager::GetContent(std::string_view filePath) { return Folder().GetContent(filePath); }

// Takes a full path and throws when it lies outside the root.
void KrelCacheManager::WriteContent(std::string_view filePath, std::string_view text) {
    Folder().WriteContent(filePath, text);
}

}  // namespace KrelGame::Resource
