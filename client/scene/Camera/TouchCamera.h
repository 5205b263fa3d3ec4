#pragma once
// The battle-tactics orbit camera: one finger turns the camera around the
// stage's centre node, two fingers pinch its distance; pitch and distance are
// clamped and scene obstacles pull the camera in.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}
class CameraModule;

class TouchCamera : public engine::Behaviour {
public:
    enum class TouchOpType { None = 0, Rotate = 1 };

    void Active(bool bIsActive);
    void DoRotate(float delta_x, float delta_y, float delta_z);
    void DoZoom(float delta);
    void MoveCamera();
    void ModifyCameraPositionInfo(engine::Vector3 focusCenter);
    int32_t ObstacleMask();
    void MobileInput();
    void DeskopInput();

    void Update() override;

    std::array<std::optional<engine::Vector2>, 2> oldTouchPositions;
    engine::Vector2 oldTouchVector{0, 0};
    float oldTouchDistance = 0;
    std::optional<engine::Vector3> oldRotateMousePosition;
    CameraModule* m_kCameraModule = nullptr;
    bool isActive = false;
    float distance = 10;
    float x = 0;
    float y = 0;
    engine::Ref<engine::GameObject> m_kCenter;
    TouchOpType m_eTouchOp = TouchOpType::None;
    float RotateSpeed = 0.1f;
    float ZoomSpeed = 5;
    float MobileZoomSeepd = 1;
    float RotateYMin = 15;
    float RotateYMax = 65;
    float DistanceMin = 8;
    float DistanceMax = 20;
    bool m_bIsZoom = false;
    int32_t m_nObstacleMask = -1;
};
