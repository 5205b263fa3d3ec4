#pragma once
// A cube map (size only).
#include "engine/content/Texture.h"

namespace engine {

class Cubemap : public Texture {
public:
    static constexpr int kClassId = ClassId::Cubemap;
    Cubemap(int width = 0, int height = 0) : Texture(width, height) {}
    int classId() const override { return kClassId; }
};

}  // namespace engine
