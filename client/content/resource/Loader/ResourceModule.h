#pragma once
// The static resource facade.
#include <string>

#include "engine/core/Routine.h"

namespace KrelGame::Resource {

class ResourceModule {
public:
    // Resets callback ids and preload counts, clears the pools, then the
    // bundle module; the caller waits for its end.
    static engine::Routine Reset();
    // The bundle loader's configuration variant name (may be empty).
    static std::string GetConfigVariantName() { return configVariantName; }

private:
    static inline std::string configVariantName;
};

}  // namespace KrelGame::Resource
