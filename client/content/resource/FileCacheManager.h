/*
 * Gives the program one shared CacheFolder and forwards each call to it unchanged, so the path
 * checks, refusals and exceptions are those of CacheFolder.
 */
#pragma once
// Text files and folders under the persistent data folder, for the scripts
// and the screenshot sharing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/resource/CacheFolder.h"

namespace KrelGame::Resource {

class FileCacheManager {
public:
    // Created on the first call and kept until the program ends.
    static FileCacheManager& Instance();

    std::string GetFolderPath(std::string_view folderName) { return folder_.GetFolderPath(folderName); }
    std::string GetFilePathByFolderPath(std::string_view folderPath, std::string_view fileName) {
        return folder_.GetFilePathByFolderPath(folderPath, fileName);
    }
    std::string GetFilePathWithExt(std::string_view folderName, std::string_view fileName, std::string_view ext) {
        return folder_.GetFilePathWithExt(folderName, fileName, ext);
    }
    std::string GetFilePath(std::string_view folderName, std::string_view fileName) {
        return folder_.GetFilePath(folderName, fileName);
    }
    void DeleteFile(std::string_view folderName, std::string_view fileName) {
        folder_.DeleteFile(folderName, fileName);
    }
    void DeleteFolder(std::string_view folderName) { folder_.DeleteFolder(folderName); }
    // No value when the name is refused or the folder is missing, so test the result before use.
    std::optional<std::vector<std::string>> GetChildFolders(std::string_view folderName) {
        return folder_.GetChildFolders(folderName);
    }
    // Takes a full path, such as one returned by GetFilePath, not a folder name; a path outside
    // the root throws.
    std::string GetContent(std::string_view filePath) { return folder_.GetContent(filePath); }
    void WriteContent(std::string_view filePath, std::string_view text) { folder_.WriteContent(filePath, text); }

private:
    // Private, so construction goes through Instance().
    FileCacheManager();
    CacheFolder folder_;
};

}  // namespace KrelGame::Resource
