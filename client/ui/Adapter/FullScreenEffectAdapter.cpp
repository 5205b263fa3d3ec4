/*
 * Swaps the object's local scale on enable for one worked out from the interface camera and canvas
 * scaler, and puts the old one back on disable. applied_ links the two, so an enable that returned
 * early leaves nothing to undo.
 */
#include "client/ui/Adapter/FullScreenEffectAdapter.h"

#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Renderers.h"

bool FullScreenEffectAdapter::IsStartSize3D() const {
    auto* ps = GetComponent<engine::ParticleSystem>();
    return ps && ps->main().startSize3D;
}

void FullScreenEffectAdapter::OnEnable() {
    applied_ = false;
    if (!IsStartSize3D()) {
        engine::Log::Warning(gameObject()->name() + "未开启3D Start Size, 不需要使用FullScreenEffectAdapter");
        return;
    }
    UIManager* ui = UIManager::GetInst();
    engine::Camera* cam = ui ? ui->UICamera() : nullptr;
    engine::CanvasScaler* scaler = UIManager::CanvasScaler();
    if (!cam || !scaler || EffectWidth == 0) return;
    const auto& m = GetComponent<engine::ParticleSystem>()->main();
    const float p = scaler->referencePixelsPerUnit(), o = cam->orthographicSize(), a = cam->aspect();
    const float r = (m.startSizeX == 0 || m.startSizeY == 0) ? a : m.startSizeX / m.startSizeY;
    origScale = transform()->localScale();
    // Twice the orthographic size is the view's height, so p = 100, o = 5, a = 2 and EffectWidth =
    // 500 give an x scale of 2000 / 500 = 4.
    transform()->SetLocalScale(engine::Vector3(p * 2 * o * a / EffectWidth, p * 2 * o * r / EffectWidth, 1));
    applied_ = true;
}

void FullScreenEffectAdapter::OnDisable() {
    if (applied_) transform()->SetLocalScale(origScale);
    applied_ = false;
}
