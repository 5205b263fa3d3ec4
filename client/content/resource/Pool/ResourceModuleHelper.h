#pragma once
// Pooled object templates and bulk unloading.
#include <set>
#include <string>

namespace KrelGame::Resource {

class ResourceModuleHelper {
public:
    // Template names whose bundle is unloaded as soon as a pool for them is made.
    static inline std::set<std::string> UnloadFalsePoolNames;
};

}  // namespace KrelGame::Resource
