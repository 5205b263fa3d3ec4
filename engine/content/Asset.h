#pragma once
// Base of the engine's asset objects (textures, texts, records...). Assets are engine Objects; the engine keeps
// them alive through shared ownership (the bundle that loaded them, the built-in resources, or anyone holding a
// shared_ptr), so "unload unused assets" can tell which orphaned assets nothing holds any more.
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object, public std::enable_shared_from_this<Asset> {
public:
    ~Asset() override = default;
    // The engine class id of this asset's type (see ClassIds.h).
    virtual int classId() const = 0;
};

}  // namespace engine
