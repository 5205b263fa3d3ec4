/*
 * Looks up script files in a list of folders and tracks the current reader in one global pointer.
 * A reader that makes itself current remembers the one before it and puts it back on destruction
 * if it is still the current one.
 */
#include "engine/lua/LuaFileReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine::lua {

namespace {
LuaFileReader* g_current = nullptr;

std::optional<std::string> ReadWhole(const std::string& path) {
    // Binary mode keeps the bytes as stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

LuaFileReader::LuaFileReader(bool makeCurrent) {
    if (makeCurrent) {
        previous_ = g_current;
        g_current = this;
        current_ = true;
    }
}

LuaFileReader::~LuaFileReader() {
    if (current_ && g_current == this) g_current = previous_;
}

LuaFileReader* LuaFileReader::Current() { return g_current; }

std::optional<std::string> LuaFileReader::ReadFile(const std::string& fileName) {
    if (beZip) return std::nullopt;
    return ReadFromSearchPaths(fileName);
}

// Trailing separators are cut so that "lua/" and "lua" count as one folder; a lone "/" is kept.
void LuaFileReader::AddSearchPath(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    if (std::find(searchPaths_.begin(), searchPaths_.end(), dir) == searchPaths_.end())
        searchPaths_.push_back(std::move(dir));
}

void LuaFileReader::RemoveSearchPath(const std::string& dir) {
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), dir), searchPaths_.end());
}

std::optional<std::string> LuaFileReader::ReadFromSearchPaths(const std::string& fileName) const {
    // Names come from scripts: nothing may climb out of the search folders.
    if (fileName.empty() || fileName[0] == '/' || fileName.find("..") != std::string::npos) return std::nullopt;
    // The name must be longer than four characters, so ".lua" by itself does not count as having
    // an extension.
    bool hasExt = fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".lua") == 0;
    // Folders are tried in the order they were added, and the first hit wins.
    for (const std::string& dir : searchPaths_) {
        std::string base = dir + "/" + fileName;
        if (auto bytes = ReadWhole(base); bytes && hasExt) return bytes;
        if (!hasExt) {
            if (auto bytes = ReadWhole(base + ".lua")) return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace engine::lua
