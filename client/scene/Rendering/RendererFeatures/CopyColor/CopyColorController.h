#pragma once
// Placed on an effect object whose material samples the screen colour: counts it as a user while it is enabled.
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorManager.h"
#include "engine/core/Behaviour.h"

class CopyColorController : public engine::Behaviour {
public:
    bool _Enabled = false;
    CopyColorManager::UserType UserType = CopyColorManager::UserType::FX;

    void OnEnable() override;
    void OnDisable() override { Disable(); }
    void OnDestroy() override { Disable(); }
    void Disable();

    static void RegisterComponent();
};
