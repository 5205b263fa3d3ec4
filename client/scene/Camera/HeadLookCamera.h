#pragma once
// The third-person camera of the map and hub scenes. It follows a target with
// the player's, an area's or a point's configuration, blends toward a newly
// chosen one at that one's change speed, zooms along the player holder's
// curve, can be held in front of blocking colliders, and eases out of camera
// animations with a speed ramp. It only writes the camera module's values.
#include <memory>
#include <span>
#include <vector>

#include "client/scene/Camera/HeadLookCameraConfig.h"
#include "client/scene/Camera/HeadLookCameraType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Transform;
class Tween;
}  // namespace engine
class CameraModule;
class HeadLookCameraConfigObj;

class HeadLookCamera : public engine::Behaviour {
public:
    // Colliders with this tag stop the camera in front of them.
    static constexpr const char* kBlockTag = "Block_01";

    // The zoom percentage shared by every head-look camera; 0 = unset.
    static inline float m_DistancePect = 0;
    static float Patch_DistancePect() { return m_DistancePect; }
    static void SetPatch_DistancePect(float v) { m_DistancePect = v; }

    void SetTarget(engine::Transform* trans, std::shared_ptr<HeadLookCameraConfig> kConfig, bool bInArea);
    // A camera animation takes the camera (on) or gives it back (off).
    void CameraAniState(bool bIsOn, bool isForce);
    void ChangeCameraDistanceByOffset(float fOffset);
    void ResetDistancePect() { m_DistancePect = m_DistancePect_Init; }
    const std::shared_ptr<HeadLookCameraConfig>& NowConfig() const { return m_NowConfig; }
    bool ChangeCameraImmediately() const { return m_ChangeCameraImmediately; }
    void SetChangeCameraImmediately(bool v) { m_ChangeCameraImmediately = v; }

    void FollowTarget(float deltaTime, bool isForce);

    // Piecewise cubic Bezier over groups of four control points.
    static engine::Vector3 getPoint(std::span<const engine::Vector3> pts, float t);
    static engine::Vector3 GetDesPos(float minYPos, engine::Vector3 node0, engine::Vector3 node1,
                                     engine::Vector3 node2, engine::Vector3 node3, float t);
    static engine::Vector3 GetDesPos(float minYPos, std::span<const engine::Vector3> pts, float t);
    static engine::Vector3 GetDesPos(engine::Vector3 node0, engine::Vector3 node1, engine::Vector3 node2, float t);
    static engine::Vector3 CRSpline(std::span<const engine::Vector3> pts, float t);

    // The creation step and the per-frame step (scripts may run them too).
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Ref<engine::Transform> m_Target;
    float m_DistancePect_Init = 50;
    float m_NowDistancePect = 0;
    float m_ZoomScale = 0.02f;
    engine::Ref<HeadLookCameraConfigObj> m_ConfigPlayerObj;
    CameraModule* m_kCameraModule = nullptr;
    std::shared_ptr<HeadLookCameraConfig> m_NowTargetConfig;
    std::shared_ptr<HeadLookCameraConfig> m_NowConfig;
    bool m_isPlayerConfig = true;
    bool m_tryPlayerChangePFConfig = true;
    HeadLookCameraType m_LastConfigType = HeadLookCameraType::None;
    bool m_ChangeCameraImmediately = false;
    engine::Vector3 m_last_CameraDesPos{0, 0, 0};
    engine::Vector3 m_change_offset{0, 0, 0};
    float tempCameraChangeSpeed = 0;
    bool m_isLeaveHomeCameraAni = true;
    engine::Ray m_Ray;
    engine::Vector3 m_cameraDesPos{0, 0, 0};
    engine::Vector3 m_node0{0, 0, 0};
    engine::Vector3 m_now_cameraDesPos{0, 0, 0};
    engine::Vector3 m_cameraLookPos{0, 0, 0};
    float m_speedOffset = 0;
    bool m_isBlock = false;
    engine::Vector3 m_blockPos{0, 0, 0};
    bool IsUseCameraBlock = false;
    engine::Vector3 m_startAni_PosOffset{0, 0, 0};
    engine::Vector3 m_startAni_StartPos{0, 0, 0};
    bool m_trySetStartAniOffset = false;

private:
    CameraModule* Module();
    void NoHolder();
    // Whether a blocking collider lies between the target and the destination.
    void TestBlock(engine::Vector3 targetPos);
    void StartSpeedRamp();

    bool noHolderLogged_ = false;
    std::shared_ptr<engine::Tween> ramp_;
};
