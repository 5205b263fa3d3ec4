#pragma once
// Scales a particle effect with a three-dimensional start size to the
// interface camera's view while enabled.
#include "engine/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"

class FullScreenEffectAdapter : public engine::UIBehaviour {
public:
    float EffectWidth = 445;
    engine::Vector3 origScale{1, 1, 1};

    bool IsStartSize3D() const;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool applied_ = false;
};
