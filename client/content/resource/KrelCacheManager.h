#pragma once
// The download data folder: the cache clear's recursive delete, and file
// helpers under that folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Resource {

class CacheFolder;

class KrelCacheManager {
public:
    // Deletes the folder tree when it exists. File-system failures throw to
    // the caller; a link inside the tree is removed, never followed. Refuses
    // (logs, false) unless the path lies inside a persistent data folder that
    // is set and is not a file-system root.
    static bool DeleteDirectory(const std::string& path);
    // The download data folder, ending with "/".
    static std::string GetRootPath();

    static std::string GetFolderPath(std::string_view folderName);
    static std::string GetFilePath(std::string_view folderName, std::string_view fileName);
    static std::string GetFilePathWithExt(std::string_view folderName, std::string_view fileName,
                                          std::string_view ext);
    static std::string GetFilePathWithFolderAndExt(std::string_view folderPath, std::string_view fileName,
                                                   std::string_view ext);
    static void DeleteFile(std::string_view folderName, std::string_view fileName);
    static void DeleteFolder(std::string_view folderName);
    static std::optional<std::vector<std::string>> GetChildFolders(std::string_view folderName);
    static std::string GetContent(std::string_view filePath);
    static void WriteContent(std::string_view filePath, std::string_view text);

private:
    static const CacheFolder& Folder();
};

}  // namespace KrelGame::Resource
