#pragma once
// One unit of a mixer: global (always counts) or local to the collider
// volumes on its object, with a blend distance and a weight.
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
}

class MixUnit : public engine::Behaviour {
public:
    virtual bool IsGlobal() const { return isGlobal_; }
    virtual void SetIsGlobal(bool v) { isGlobal_ = v; }
    virtual float BlendDistance() const { return blendDistance_; }
    virtual void SetBlendDistance(float v) { blendDistance_ = v; }
    virtual float Weight() const { return weight_; }
    virtual void SetWeight(float v) { weight_ = v; }
    void OnEnable() override { m_TempColliders.clear(); }
    void OnDisable() override {}
    virtual bool IsValid() const { return true; }

    std::vector<engine::Collider*> m_TempColliders;

private:
    bool isGlobal_ = true;
    float blendDistance_ = 0;
    float weight_ = 0;
};
