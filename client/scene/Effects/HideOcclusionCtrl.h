#pragma once
// Scenery between this object (the camera) and the battle actors is hidden, when tagged for it, or drawn
// stippled: every late step rays run from points of each actor's collider bounds toward this object, and what
// they hit is changed for this frame only.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

class HideOcclusionCtrl : public engine::Behaviour {
public:
    static constexpr const char* kHideTag = "HideOcclusion";
    static constexpr const char* kStippleKeyword = "_STIPPLE_TRANSPARENT";
    static constexpr float kRayLength = 1000.0f;

    // The 4 x 4 ordered-dither thresholds, and the row picker the stipple shader indexes them with.
    static const engine::Matrix4x4 _StippleMatrix;
    static const engine::Matrix4x4 _StippleRowAccess;

    engine::Ref<engine::GameObject> actorRoot;
    float DitherAlpha = 0.5f;
    std::vector<engine::Ref<engine::Renderer>> lastHitRenderers;  // once per hit
    std::vector<engine::Vector3> corners;                         // this frame's ray starts
    std::vector<engine::RaycastHit> hits;
    engine::Vector3 tempVec;

    void OnEnable() override;
    void LateUpdate() override;
    // Puts back what the last frame hid or stippled, so that a wall does not stay hidden once this is off.
    void OnDisable() override;

private:
    void CollectColliders(engine::Transform* t);
    void AddCorners(const engine::Collider& c);
    // What the last frame changed and this one did not change again goes back.
    void Restore();
    // Scratch, kept for its storage.
    std::vector<engine::Collider*> colliders_;
    std::vector<engine::Ref<engine::Renderer>> current_;
    std::vector<const engine::Renderer*> hidden_, stippled_;
};
