#pragma once
// Turns a displayed creature about its own up axis while a finger that went down on it drags sideways. The
// creature may be seen by the main camera or, through a render-texture image, by the interface camera.
#include <memory>

#include "client/scene/Gestry/GYAnyTouchRecognizer.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class ZindletRotateController : public engine::Behaviour {
public:
    // Degrees per pixel of horizontal movement.
    static constexpr float kDegreesPerPixel = -0.4f;

    std::shared_ptr<GYPanRecognizer> mPanRecognizer;
    std::shared_ptr<GYAnyTouchRecognizer> anyTouch;
    engine::Ref<engine::GameObject> rotateGameObject;
    engine::Ref<engine::GameObject> RTTextureObj;
    bool CanUICamera = false;
    bool isOnGameObject = false;
    bool penetrateQUIX = false;
    bool _startBeginDrag = false;
    engine::lua::LuaFunction _onBeginDragEvent;
    engine::lua::LuaFunction _onDragEndEvent;

    void AddBeginDrgEvent(engine::lua::LuaFunction event) { _onBeginDragEvent = std::move(event); }
    void AddDrgEndEvent(engine::lua::LuaFunction event) { _onDragEndEvent = std::move(event); }
    void ClearDragEvent() {
        _onBeginDragEvent = nullptr;
        _onDragEndEvent = nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnTouchEntered(GYAnyTouchRecognizer& any);
    void OnPanMoved(GYPanRecognizer& pan);
    void OnTouchExited();
    // Whether the camera's ray through `at` hits a collider whose parent is one of the two objects.
    static bool HitsChildOf(engine::Camera* cam, engine::Vector2 at, engine::GameObject* a, engine::GameObject* b);
};
