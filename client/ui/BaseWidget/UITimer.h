#pragma once
// A self-contained minutes-and-seconds countdown label on scaled game time.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
}

class UITimer : public engine::Behaviour {
public:
    float LeftTime = 0;
    bool AutoStart = false;
    engine::Ref<engine::Label> _text;
    bool isEnable = false;

    void Awake() override;
    void Start() override;
    void Update() override;
};

// The template type (idempotent).
void RegisterUITimer();
