/*
 * Counts its object as one user of the screen colour copy between enabling and disabling. _Enabled
 * remembers that the count was taken, so OnDisable followed by OnDestroy gives it back once.
 */
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorController.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/scene/ComponentRegistry.h"

void CopyColorController::OnEnable() {
    CopyColorManager& manager = CopyColorManager::Instance();
    // Counted only when enabled while the manager is; enabling the manager later does not count it.
    if (!manager.Enabled() || _Enabled) return;
    _Enabled = true;
    // The UI and EffectSkill layers override the stored UserType; on other layers it stands. A
    // missing object gives -1, which matches neither.
    const int layer = gameObject() ? gameObject()->layer() : -1;
    if (layer >= 0 && layer == engine::LayerMask::NameToLayer("UI")) UserType = CopyColorManager::UserType::UI;
    else if (layer >= 0 && layer == engine::LayerMask::NameToLayer("EffectSkill"))
        UserType = CopyColorManager::UserType::FX;
    manager.Register(UserType);
}

void CopyColorController::Disable() {
    if (!_Enabled) return;
    _Enabled = false;
    // UserType must still be what OnEnable registered, or another kind's count drops.
    CopyColorManager::Instance().Unregister(UserType);
}

void CopyColorController::RegisterComponent() {
    if (engine::ComponentRegistry::Instance().Find("CopyColorController")) return;
    engine::RegisterComponent<CopyColorController>(
        "CopyColorController",
        [](CopyColorController& c, const engine::FieldReader& f) {
            int32_t type = int32_t(c.UserType);
            f.Read("UserType", type);
            // A number outside the enum leaves the kind as it was.
            if (type >= 0 && type <= 2) c.UserType = CopyColorManager::UserType(type);
        },
        [](const CopyColorController& c, engine::FieldWriter& f) { f.Write("UserType", int32_t(c.UserType)); });
}
