/*
 * Creates the capturer in Awake, so that Start finds it and can give it its cameras. The module
 * owns it and frees it on its own destruction.
 */
#pragma once
// Holds a screen capturer watching through the interface camera.
#include <memory>

#include "client/ui/ScreenSwitchBase.h"
#include "engine/core/Behaviour.h"

class ScreenSwitchModule : public engine::Behaviour {
public:
    engine::Rect m_TestRect;
    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<ScreenSwitchBase> m_ScreenSwitchBase;

    void Awake() override { m_ScreenSwitchBase = std::make_unique<ScreenSwitchBase>(); }
    void Start() override;
    void Update() override {}
};
