#pragma once
// Static helpers for models in the interface: lights that light only interface layers, look-ups under the
// interface canvas, and model dolls drawn into a render texture.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Light;
class RawImage;
class Transform;
}  // namespace engine

class ShowUIModelBase {
public:
    using CompleteCallback = std::function<void(engine::GameObject* doll, engine::GameObject* model)>;

    // Added to the side number in the names of render-texture dolls.
    static inline int32_t m_RT_side = 100;

    static engine::GameObject* UICanvasObj();
    static engine::Light* CreateLight(int32_t side, int32_t id, bool renderTexture);
    static engine::Transform* GetUICanvasSubTrans(const std::string& path);
    static int32_t CreateUIModelRTBase(int32_t side, const std::string& name, int32_t scale, engine::Vector3 pos,
                                       engine::Vector3 rot, engine::Transform* root, int32_t width, int32_t height,
                                       engine::RawImage* image, bool needMask, CompleteCallback callback);
};

// A marker that models may carry; it has no fields and does nothing.
#include "engine/core/Behaviour.h"
class ShadowProjector : public engine::Behaviour {};
