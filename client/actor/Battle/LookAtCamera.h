#pragma once
// Keeps its object's forward axis pointing at the camera.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

class CameraModule;
class GameModule;

namespace KrelGame::Battle {

class LookAtCamera : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    engine::Camera* LastCamera() const { return _tmpCamera.Get(); }

private:
    engine::Ref<engine::Transform> _trans;
    // Weak: the game manager owns its modules and may replace them.
    std::weak_ptr<GameModule> _module;
    engine::Ref<engine::Camera> _tmpCamera;
};

}  // namespace KrelGame::Battle
