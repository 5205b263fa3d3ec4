/*
 * OnEnable looks up the camera module and Update turns the object towards that module's camera
 * each frame, or towards the main camera when the module gives none.
 */
#include "client/actor/Battle/LookAtCamera.h"

#include <exception>

#include "client/scene/Camera/CameraModule.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/LuaHelper.h"

namespace KrelGame::Battle {

void LookAtCamera::Awake() { _trans = transform(); }

void LookAtCamera::OnEnable() {
    _module.reset();
    Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager();
    if (!gm) return;
    try {
        // A throwing look-up counts as no module, which leaves Update on its fallback.
        _module = gm->FindGameModule("CameraModule");
    } catch (const std::exception&) {
        _module.reset();
    }
}

void LookAtCamera::Update() {
    engine::Transform* trans = _trans.Get();
    if (!trans) return;
    // Locking keeps the module alive while its camera is fetched.
    std::shared_ptr<GameModule> module = _module.lock();
    auto* camModule = dynamic_cast<CameraModule*>(module.get());
    engine::Camera* cam = camModule ? camModule->GetCamera() : nullptr;
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    _tmpCamera = cam;
    trans->LookAt(cam->transform()->position());
}

}  // namespace KrelGame::Battle
