#pragma once
// Reports taps on one configured model: the tap counts when it began on a collider that is a child of that model.
#include <cstdint>
#include <memory>

#include "client/scene/Gestry/GYTapRecognizer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class ZindletTapController : public engine::Behaviour {
public:
    int32_t layer = 0;
    engine::Ref<engine::GameObject> tapGameObject;
    bool penetrateQUIX = false;
    engine::Ref<engine::Camera> _camera;
    engine::lua::LuaFunction _onClickEvent;
    std::shared_ptr<GYTapRecognizer> _tapRecognizer = std::make_shared<GYTapRecognizer>();

    void AddClickEvent(engine::lua::LuaFunction click) { _onClickEvent = std::move(click); }
    void ClearClickEvent() { _onClickEvent = nullptr; }

    // The camera module's real camera, cached once found.
    engine::Camera* GetCamera();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnTapRecognized(GYTapRecognizer& tap);
};
