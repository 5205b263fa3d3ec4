#pragma once
// Picks a scene model by a short press, drags it over a plane under the finger, reports the objects it crosses
// and where it is dropped, and reports taps on objects. The drag writes the plane point as the model's local
// position, so the model is expected under an untransformed parent.
#include <cstdint>
#include <memory>

#include "client/scene/Gestry/GYAnyTouchRecognizer.h"
#include "client/scene/Gestry/GYLongPressRecognizer.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class ModelDragCtrl : public engine::Behaviour {
public:
    ModelDragCtrl();

    engine::Ref<engine::Transform> Target;
    int32_t PickTargetLayer = 0;
    int32_t SweepLayer = 0;
    int32_t ClickLayer = 0;
    float _pressTime = 0.1f;
    // Handed back first to every callback; any script value.
    engine::lua::LuaValue FstParam;
    // Script callbacks, each called with FstParam and an object.
    engine::lua::LuaFunction OnPickTarget;
    engine::lua::LuaFunction OnDragEnd;
    engine::lua::LuaFunction OnSweepObject;
    engine::lua::LuaFunction OnDragging;
    engine::lua::LuaFunction OnClickObject;
    bool _fstIsTouchUI = false;

    std::shared_ptr<GYPanRecognizer> _panRecognizer = std::make_shared<GYPanRecognizer>(0.5f);
    std::shared_ptr<GYTapRecognizer> _tapRecognizer = std::make_shared<GYTapRecognizer>();
    std::shared_ptr<GYLongPressRecognizer> _pressRecognizer;
    std::shared_ptr<GYAnyTouchRecognizer> _anyRecognizer;
    engine::Plane _movePlane{engine::Vector3(0, 0, 0), 0};
    engine::Ref<engine::Camera> _sceneCam;
    engine::Vector3 _targetRawPos;
    engine::Vector3 _rayRawPos;
    engine::Ref<engine::Transform> _prev;

    // The plane through `point` facing down.
    void SetPlane(engine::Vector3 point);
    // The plane through `point` with the normal given; a normal too short to have a direction leaves it zero.
    void SetPlane(engine::Vector3 point, engine::Vector3 inNormal);
    // Drops the drag callbacks (the click one stays), the swept object and the target.
    void Clear();

    // The cached camera; else the camera module's real camera once a game manager exists; else the main camera.
    engine::Camera* SceneCamera();
    // What the camera sees through the screen point within 1000 units on the layers of `mask`, or none.
    engine::Transform* GetRayTarget(engine::Vector2 screen, int32_t mask);
    // Where the camera's ray through the screen point meets the drag plane; zero when it never does in front of
    // the camera.
    engine::Vector3 GetPlanePoint(engine::Vector2 screen);
    // Whether any interface ray caster hits something under the first touch (the mouse without touches).
    static bool IsTouchUI();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // A press or the first move of a pan picks the model under `at` and lifts it onto the plane.
    void Pick(engine::Vector2 at);
    // Moves the target under `at`, reports the drag and what it crosses.
    void Drag(engine::Vector2 at);
    virtual void OnPanMoved(GYPanRecognizer& pan);

    engine::EventHandle _pressHandle = 0;

private:
    bool ScreenRay(engine::Vector2 screen, engine::Ray& ray);
    static engine::Transform* RayTarget(const engine::Ray& ray, int32_t mask);
    engine::Vector3 PlanePoint(const engine::Ray& ray) const;
    void OnTouchEntered();
    void OnPressRecognized(GYLongPressRecognizer& press);
    void OnTouchExited();
    void OnTapRecognized(GYTapRecognizer& tap);

    // What the last enable registered, so that disabling removes exactly that.
    bool _tapRegistered = false;
    bool _pressRegistered = false;
    bool _sweepRegistered = false;
};
