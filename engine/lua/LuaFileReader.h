#pragma once
// The read step of the script loader: `require` and DoFile ask the current
// reader for a script's bytes. `require` passes the module name with its dots
// turned into "/" and no extension; DoFile passes the file name as given.
// A reader answers nullopt for a missing script; an exception it throws
// becomes the Lua error of the require or DoFile that asked.
//
// The base reader reads loose files along its search paths (name, then
// name + ".lua"); with `beZip` on it reads nothing, leaving bundles to a
// derived reader. The newest reader constructed is the current one.
#include <optional>
#include <string>
#include <vector>

namespace engine::lua {

class LuaFileReader {
public:
    explicit LuaFileReader(bool makeCurrent = true);
    virtual ~LuaFileReader();
    LuaFileReader(const LuaFileReader&) = delete;
    LuaFileReader& operator=(const LuaFileReader&) = delete;

    static LuaFileReader* Current();

    virtual std::optional<std::string> ReadFile(const std::string& fileName);

    void AddSearchPath(std::string dir);
    void RemoveSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    bool beZip = false;

protected:
    std::optional<std::string> ReadFromSearchPaths(const std::string& fileName) const;

private:
    std::vector<std::string> searchPaths_;
    LuaFileReader* previous_ = nullptr;
    bool current_ = false;
};

}  // namespace engine::lua
