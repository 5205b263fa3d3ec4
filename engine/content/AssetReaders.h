#pragma once
// Turns an asset's stored bytes into an engine object, one reader per class id. The engine registers readers for
// its own asset classes; other parts of the engine register theirs (live object templates, scenes).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

struct AssetSource {
    std::string name;
    int classId = 0;
    std::string bytes;
    // The main asset of a sub-asset (a sprite's texture); null for main assets.
    std::function<std::shared_ptr<Object>()> loadParent;
};

using AssetReader = std::function<std::shared_ptr<Object>(AssetSource& source, std::string& error)>;

class AssetReaders {
public:
    static void Register(int classId, AssetReader reader);
    // Null with `error` set when no reader knows the class or the bytes do not decode.
    static std::shared_ptr<Object> Read(AssetSource& source, std::string& error);
};

}  // namespace engine
