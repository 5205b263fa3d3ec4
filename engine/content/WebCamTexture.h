#pragma once
// A camera texture (size only).
#include "engine/content/Texture.h"

namespace engine {

class WebCamTexture : public Texture {
public:
    static constexpr int kClassId = ClassId::WebCamTexture;
    WebCamTexture(int width = 0, int height = 0) : Texture(width, height) {}
    int classId() const override { return kClassId; }
};

}  // namespace engine
