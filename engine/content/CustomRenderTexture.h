#pragma once
// A render texture updated by its own material.
#include "engine/content/RenderTexture.h"

namespace engine {

class CustomRenderTexture : public RenderTexture {
public:
    static constexpr int kClassId = ClassId::CustomRenderTexture;
    using RenderTexture::RenderTexture;
    int classId() const override { return kClassId; }
};

}  // namespace engine
