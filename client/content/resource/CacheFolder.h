#pragma once
// Text files and folders under one root folder, shared by the file cache of
// the persistent folder and the helpers of the download folder. Names and
// paths come from scripts: anything that would leave the root is refused with
// an error line (getters answer "", listings nothing) or, for reads and
// writes by full path, an exception.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Resource {

class CacheFolder {
public:
    // `root` is read at each call (the persistent folder may move in tests);
    // `tag` prefixes the error lines.
    CacheFolder(std::function<std::string()> root, std::string tag);

    // root + "/" + folder, created when missing.
    std::string GetFolderPath(std::string_view folderName) const;
    // folderPath + "/" + fileName; creates the folder and an empty file when missing.
    std::string GetFilePathByFolderPath(std::string_view folderPath, std::string_view fileName) const;
    // root + "/" + folder + "/" + "/" + file + ext, as the scripts have always seen it;
    // creates the folder and an empty file when missing.
    std::string GetFilePathWithExt(std::string_view folderName, std::string_view fileName,
                                   std::string_view ext) const;
    std::string GetFilePath(std::string_view folderName, std::string_view fileName) const;
    // Deletes root/folder/file.txt when it exists.
    void DeleteFile(std::string_view folderName, std::string_view fileName) const;
    // Deletes root/folder with everything in it, when it exists.
    void DeleteFolder(std::string_view folderName) const;
    // Names of the sub-folders in name order; nothing when the folder is missing.
    std::optional<std::vector<std::string>> GetChildFolders(std::string_view folderName) const;
    // The file's lines joined without their line breaks. Throws for a missing file.
    std::string GetContent(std::string_view filePath) const;
    // Creates or replaces the file with the text (UTF-8, no byte-order mark).
    void WriteContent(std::string_view filePath, std::string_view text) const;

    std::string Root() const { return root_(); }

private:
    bool IsSafeName(std::string_view name) const;
    bool IsInsideRoot(std::string_view path) const;
    void Refuse(std::string_view what) const;
    static void EnsureFile(const std::string& path);

    std::function<std::string()> root_;
    std::string tag_;
};

}  // namespace KrelGame::Resource
