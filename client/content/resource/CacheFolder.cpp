/*
 * Creates, reads, replaces and deletes text files below a root folder that is looked up again on
 * each call. Calls that take a folder name go through IsSafeName, those that take a full path
 * through IsInsideRoot, and both checks run before the disk is changed. Errors from the file
 * system itself are thrown as exceptions.
 */
#include "client/content/resource/CacheFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace KrelGame::Resource {

namespace {

// weakly_canonical resolves links in the part that exists and accepts a tail that does not, so
// files about to be created can be checked too.
fs::path Normal(const fs::path& p) { return fs::weakly_canonical(fs::absolute(p)).lexically_normal(); }

// Compares whole components, so /data/root2 is not within /data/root as a text prefix would
// suggest. Equal paths count as within.
bool IsWithin(const fs::path& child, const fs::path& parent) {
    auto c = child.begin();
    for (auto p = parent.begin(); p != parent.end(); ++p, ++c) {
        if (p->empty()) continue;  // trailing separator of the parent
        if (c == child.end() || *c != *p) return false;
    }
    return true;
}

}  // namespace

CacheFolder::CacheFolder(std::function<std::string()> root, std::string tag)
    : root_(std::move(root)), tag_(std::move(tag)) {}

void CacheFolder::Refuse(std::string_view what) const {
    engine::Log::Error(tag_ + "refused, outside the data folder: " + std::string(what));
}

// Accepts relative names, nested ones such as a/b included. Any ".." is refused even if it would
// stay below the root, and the last check resolves links.
bool CacheFolder::IsSafeName(std::string_view name) const {
    if (name.empty()) return false;
    const fs::path p{std::string(name)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return IsInsideRoot(root_() + "/" + std::string(name));
}

bool CacheFolder::IsInsideRoot(std::string_view path) const {
    if (path.empty()) return false;
    const fs::path root = Normal(root_());
    const fs::path target = Normal(fs::path(std::string(path)));
    // The root itself does not count: "." resolves to it and is refused, which keeps DeleteFolder
    // from removing the whole root.
    return target != root && IsWithin(target, root);
}

// The parent folder must exist already. The existence test comes first because opening for output
// would empty a file that is there.
void CacheFolder::EnsureFile(const std::string& path) {
    if (fs::exists(path)) return;
    std::ofstream out(path, std::ios::binary);
    if (!out) throw fs::filesystem_error("cannot create file", fs::path(path),
                                         std::make_error_code(std::errc::io_error));
}

std::string CacheFolder::GetFolderPath(std::string_view folderName) const {
    if (!IsSafeName(folderName)) {
        Refuse(folderName);
        return {};
    }
    std::string path = root_() + "/" + std::string(folderName);
    fs::create_directories(path);
    return path;
}

std::string CacheFolder::GetFilePathByFolderPath(std::string_view folderPath, std::string_view fileName) const {
    std::string path = std::string(folderPath) + "/" + std::string(fileName);
    // The file name must be a single component, so sub/x.txt is refused even though it lies below
    // the root.
    if (fileName.empty() || !IsInsideRoot(folderPath) || !IsInsideRoot(path) ||
        fs::path(std::string(fileName)).has_parent_path()) {
        Refuse(path);
        return {};
    }
    fs::create_directories(std::string(folderPath));
    EnsureFile(path);
    return path;
}

std::string CacheFolder::GetFilePathWithExt(std::string_view folderName, std::string_view fileName,
                                            std::string_view ext) const {
    const std::string name = std::string(fileName) + std::string(ext);
    // The name is tested with its extension attached: "." plus "." gives "..", which has no parent
    // path and needs its own test.
    if (!IsSafeName(folderName) || fileName.empty() || fs::path(name).has_parent_path() || name == "..") {
        Refuse(std::string(folderName) + "/" + name);
        return {};
    }
    const std::string folderPath = root_() + "/" + std::string(folderName) + "/";
    const std::string filePath = folderPath + "/" + name;
    fs::create_directories(folderPath);
    EnsureFile(filePath);
    return filePath;
}

std::string CacheFolder::GetFilePath(std::string_view folderName, std::string_view fileName) const {
    return GetFilePathWithExt(folderName, fileName, ".txt");
}

void CacheFolder::DeleteFile(std::string_view folderName, std::string_view fileName) const {
    // Adds the same .txt as GetFilePath, so both address the same file.
    const std::string rel = std::string(folderName) + "/" + std::string(fileName) + ".txt";
    if (!IsSafeName(folderName) || !IsSafeName(rel)) {
        Refuse(rel);
        return;
    }
    const fs::path path = root_() + "/" + rel;
    // Does not follow links, so a link is removed itself and not its target.
    const auto status = fs::symlink_status(path);
    if (fs::exists(status) && !fs::is_directory(status)) fs::remove(path);
}

void CacheFolder::DeleteFolder(std::string_view folderName) const {
    if (!IsSafeName(folderName)) {
        Refuse(folderName);
        return;
    }
    const fs::path path = root_() + "/" + std::string(folderName);
    // A missing folder or a link in its place is left alone.
    if (!fs::is_directory(fs::symlink_status(path))) return;
    for (const auto& entry : fs::directory_iterator(path)) {
        // is_directory follows links, hence the second test; links and plain files go with the
        // final remove_all.
        if (entry.is_directory() && !entry.is_symlink()) fs::remove_all(entry.path());
    }
    fs::remove_all(path);
}

// No value means a refused name or a missing folder; an empty list means a folder without
// sub-folders.
std::optional<std::vector<std::string>> CacheFolder::GetChildFolders(std::string_view folderName) const {
    if (!IsSafeName(folderName)) {
        Refuse(folderName);
        return std::nullopt;
    }
    const fs::path path = root_() + "/" + std::string(folderName);
    if (!fs::is_directory(path)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CacheFolder::GetContent(std::string_view filePath) const {
    if (!IsInsideRoot(filePath)) {
        throw std::invalid_argument(tag_ + "refused, outside the data folder: " + std::string(filePath));
    }
    const std::string path(filePath);
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on some platforms, so it is tested separately.
    if (!in || fs::is_directory(path)) {
        throw fs::filesystem_error("cannot read file", fs::path(path),
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Skips a UTF-8 byte-order mark. A file shorter than three bytes compares unequal and starts
    // at 0.
    size_t start = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string joined;
    joined.reserve(raw.size() - start);
    for (size_t i = start; i < raw.size(); ++i) {
        // "a\r\nb" becomes "ab": no space takes the place of the break.
        if (raw[i] != '\r' && raw[i] != '\n') joined.push_back(raw[i]);
    }
    return joined;
}

void CacheFolder::WriteContent(std::string_view filePath, std::string_view text) const {
    if (!IsInsideRoot(filePath)) {
        throw std::invalid_argument(tag_ + "refused, outside the data folder: " + std::string(filePath));
    }
    const fs::path path{std::string(filePath)};
    // The text goes to a neighbour file first, so the old content stays until the rename replaces
    // it. The folder must already exist.
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw fs::filesystem_error("cannot write file", temp, std::make_error_code(std::errc::io_error));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Brings out write errors now, before the old file is replaced.
        out.flush();
        if (!out) {
            // Closed first because Windows does not remove an open file.
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw fs::filesystem_error("cannot write file", temp, std::make_error_code(std::errc::io_error));
        }
    }
    std::error_code error;
    fs::rename(temp, path, error);
    if (error) {
        // A failed clean-up is ignored so that the rename error is the one reported.
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw fs::filesystem_error("cannot replace file", path, error);
    }
}

}  // namespace KrelGame::Resource
