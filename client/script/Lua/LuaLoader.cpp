/*
 * Turns a script name into its source text: it throws on a refused name, then reads from the
 * script bundles or, with bundle mode off, from the search paths.
 */
#include "client/script/Lua/LuaLoader.h"

#include <array>
#include <cctype>
#include <string_view>

#include "client/content/resource/Loader/ResourceModule.h"
#include "engine/core/Format.h"
#include "engine/lua/LuaException.h"

namespace {
bool EndsWithIgnoreCase(const std::string& text, std::string_view suffix) {
    // Without this test the subtraction below would wrap round for a text shorter than the suffix.
    if (text.size() < suffix.size()) return false;
    size_t off = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[off + i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}
}  // namespace

LuaLoader::LuaLoader() : LuaFileReader(true) {
    beZip = true;
    is64 = sizeof(void*) == 8;
}

bool LuaLoader::IsRefused(const std::string& fileName) {
    // "_GS" does not end in "_S", so each suffix needs its own entry. "Bag_gs" is refused too,
    // since case is ignored.
    static constexpr std::array<std::string_view, 5> kRefused{"_GS", "_GC", "_LS", "_C2S", "_S"};
    for (std::string_view s : kRefused)
        if (EndsWithIgnoreCase(fileName, s)) return true;
    return false;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
    if (IsRefused(fileName))
        throw engine::lua::LuaException(engine::Format("can't read {0}: invalid client file", fileName));
    if (beZip) return KrelGame::Resource::ResourceModule::LoadLuaFile(fileName);
    return ReadFromSearchPaths(fileName);
}
