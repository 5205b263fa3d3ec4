#pragma once
// The camera control of the generic map scenes, held by a scene controller as
// a field (or made by the scripts): it reports taps on scene objects, pans the
// head-look camera's look point within the map's bounds, makes the head-look
// camera follow a target, zooms it and tweens its look offset.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/scene/Camera/HeadLookCameraConfig.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
class GYPanRecognizer;
class GYTapRecognizer;
class HeadLookCamera;
class HeadLookCameraConfigObj;

class MapCameraCtrl {
public:
    MapCameraCtrl();
    ~MapCameraCtrl();
    // The recognizers call back into this object.
    MapCameraCtrl(const MapCameraCtrl&) = delete;
    MapCameraCtrl& operator=(const MapCameraCtrl&) = delete;

    // Takes the shared head-look zoom and the touches; End gives them back.
    void Begin();
    void End();
    engine::Camera* SceneCamera();
    void CameraFollowTarget(engine::Transform* target, bool bImmediately);
    void ChangeCameraDistance(float offset);
    void MoveCameraOffset(engine::Vector3 offset, float time, bool needClamp, std::function<void()> onFinish);
    void InitSceneBound(const std::vector<float>& allpos);
    // Corners from x0, z0, x1, z1, ... (a lone trailing x is ignored); false,
    // with the corners as they were, when no pair is given.
    bool _CalcBounds(const std::vector<float>& allpos, engine::Vector3& min, engine::Vector3& max) const;
    // x and z into the box, y as it is.
    static engine::Vector3 Clamp(engine::Vector3 val, engine::Vector3 min, engine::Vector3 max);

    engine::Vector3 PlayerLookPoint() const { return _playerLookPoint; }
    void SetPlayerLookPoint(engine::Vector3 v) { _playerLookPoint = v; }
    // The player holder's configuration, or null without a holder.
    std::shared_ptr<HeadLookCameraConfig> HeadLook() const;

    void OnTap(GYTapRecognizer& tap);
    void OnPan(GYPanRecognizer& pan);

    // The serialised fields under `prefix`, for the components that hold one.
    template <class F>
    static void Fields(const std::string& prefix, MapCameraCtrl& c, F& field) {
        field(prefix + "EventLayer", c.EventLayer);
        field(prefix + "DragSpeed", c.DragSpeed);
        field(prefix + "_playerLookPoint", c._playerLookPoint);
        field(prefix + "NeedPanAction", c.NeedPanAction);
        field(prefix + "_headLookObj", c._headLookObj);
        field(prefix + "_camFollow", c._camFollow);
        field(prefix + "Target", c.Target);
        field(prefix + "BoundsOffset", c.BoundsOffset);
        field(prefix + "_minCorner", c._minCorner);
        field(prefix + "_maxCorner", c._maxCorner);
    }

    int32_t EventLayer = 0;
    float DragSpeed = 0.008f;
    engine::Vector3 _playerLookPoint{0, 1, 0};
    bool NeedPanAction = true;
    std::function<void(engine::GameObject*)> OnTapAction;
    std::function<void(float, float)> OnPanAction;
    float _pathDistance = 0;
    std::shared_ptr<GYTapRecognizer> _tapRecognizer;
    std::shared_ptr<GYPanRecognizer> _panRecognizer;
    engine::Ref<engine::Camera> _sceneCam;
    engine::Ref<HeadLookCameraConfigObj> _headLookObj;
    engine::Ref<HeadLookCamera> _camFollow;
    engine::Ref<engine::Transform> Target;
    engine::Quaternion _dragRot{0, 0, 0, 0};
    engine::Vector3 BoundsOffset{0, 0, 0};
    engine::Vector3 _minCorner{0, 0, 0};
    engine::Vector3 _maxCorner{0, 0, 0};

private:
    bool registered_ = false;
    // Handlers hold it weakly: a recognizer that outlives this object calls nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
