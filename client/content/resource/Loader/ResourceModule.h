#pragma once
// The static resource facade.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/content/resource/Pool/PoolModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace KrelGame::Resource {

class ResourceModule {
public:
    // Resets callback ids and preload counts, clears the pools, then the
    // bundle module; the caller waits for its end.
    static engine::Routine Reset();
    // The bundle loader's configuration variant name (may be empty).
    static std::string GetConfigVariantName() { return configVariantName; }

    // A script's bytes from the script bundles (the 64-bit set on a 64-bit
    // process): a/b/c reads "c.lua" of "lua_a_b[_64].quorl3d", a name without
    // a folder reads from "lua[_64].quorl3d". nullopt when not there.
    static std::optional<std::string> LoadLuaFile(const std::string& fileName);

    // A configuration table's bytes from the configuration bundles, by the
    // script bundles' reader: "a/b" reads "b.json" of "lua_config_a.quorl3d"
    // ("b" alone: "lua_config.quorl3d"). nullopt when not there.
    static std::optional<std::vector<uint8_t>> LoadMultiLngConfigBytes(const std::string& name);
    static std::optional<std::vector<uint8_t>> LoadMultiVersionConfigBytes(const std::string& name);

    // The one pool registry (on the persistent "PoolModule" object).
    static inline engine::Ref<PoolModule> poolModule;

private:
    static inline std::string configVariantName;
};

}  // namespace KrelGame::Resource
