#pragma once
// On the spinner template: places an effect in its visible part and can show
// that part after a delay.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

class FloatDelayCtrl : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> prefab;  // the effect template, set in the template
    engine::Vector3 effectPos{0, 0, 0};
    engine::Ref<engine::GameObject> mEffectGo;
    engine::Ref<engine::GameObject> ui_NetConnectingObjectBG;
    engine::Ref<engine::GameObject> ui_NetConnectingObjectButtonCover;
    engine::Ref<engine::GameObject> holdText;
    engine::Ref<engine::GameObject> dotEffect;

    void Awake() override;
    void Update() override {}
    void OnDestroy() override;
    void StartTimeCounter(float delay, bool hideText);

private:
    engine::Routine TimeCounter(float delay, bool hideText);
};

// The template type (idempotent).
void RegisterFloatDelayCtrl();
