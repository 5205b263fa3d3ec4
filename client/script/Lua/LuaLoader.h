#pragma once
// The client's script loader: scripts come only from the script bundles,
// and names of server-side and shared-but-not-client scripts are refused.
#include <optional>
#include <string>

#include "engine/lua/LuaFileReader.h"

class LuaLoader : public engine::lua::LuaFileReader {
public:
    // Makes itself the current reader and turns bundle mode on.
    LuaLoader();

    // True when native pointers are 8 bytes wide.
    static inline bool is64 = false;

    // Throws engine::lua::LuaException "can't read {0}: invalid client file"
    // for a refused name; nullopt when the bundles do not hold the script.
    std::optional<std::string> ReadFile(const std::string& fileName) override;

    // Whether the loader refuses this name (suffix test, ignoring case).
    static bool IsRefused(const std::string& fileName);
};
