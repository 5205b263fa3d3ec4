#pragma once
// A volume texture (size only).
#include "engine/content/Texture.h"

namespace engine {

class Texture3D : public Texture {
public:
    static constexpr int kClassId = ClassId::Texture3D;
    Texture3D(int width = 0, int height = 0) : Texture(width, height) {}
    int classId() const override { return kClassId; }
};

}  // namespace engine
