#pragma once
// An on-screen clock: the seconds since start, drawn every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/ImmediateGui.h"
#include "engine/math/Rect.h"

class Clock : public engine::Behaviour {
public:
    engine::Rect m_Position{10, 10, 300, 50};
    engine::GuiStyle m_Style;

    void Awake() override;
    void Update() override;
    void OnGUI();
};
