#pragma once
// A loaded bundle record. For now it carries what the delayed-removal
// sweeper reads; the reference counting comes with the loaded-bundle table.
#include <string>

namespace KrelGame::AssetBundleModule {

class LoadedAB {
public:
    std::string assetBundleName;
    // Due time of a delayed removal, in seconds since start.
    float DelayRemoveTime = 0;
};

}  // namespace KrelGame::AssetBundleModule
