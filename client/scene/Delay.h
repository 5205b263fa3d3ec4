#pragma once
// Makes its object appear delayTime seconds after it is switched on.
#include "engine/core/Behaviour.h"

class Delay : public engine::Behaviour {
public:
    float delayTime = 1;
    bool m_bIsActiveBySelf = false;

    void OnEnable() override;

private:
    void ActiveSelf();
};
