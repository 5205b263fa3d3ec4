#pragma once
// Keeps shader variant collections loaded (the start-up preloads a template holding one).
#include <vector>

#include "engine/content/ShaderVariantCollection.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"

namespace ShaderVariantCollector {

class ShaderCollection : public engine::Behaviour {
public:
    std::vector<engine::AssetHandle<engine::ShaderVariantCollection>> shaderVariantCollections;
};

}  // namespace ShaderVariantCollector
