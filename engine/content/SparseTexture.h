#pragma once
// A sparse texture (size only).
#include "engine/content/Texture.h"

namespace engine {

class SparseTexture : public Texture {
public:
    static constexpr int kClassId = ClassId::SparseTexture;
    SparseTexture(int width = 0, int height = 0) : Texture(width, height) {}
    int classId() const override { return kClassId; }
};

}  // namespace engine
