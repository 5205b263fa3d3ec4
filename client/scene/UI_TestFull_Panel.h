#pragma once
// Developer tool: shows where the panel's close button sits and the interface
// camera's size, every frame, in a text of the panel.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class UI_TestFull_Panel : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> closeBtn;
    engine::Ref<engine::Label> text;

    void Update() override;
};
