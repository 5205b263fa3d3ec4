#pragma once
// One animator-driven effect of an area: started and stopped through two bool parameters; the stop parameter
// is cleared once the animator is back in its "Default" state, so that the next stop is seen again.
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

class AreaEffectConfig {
public:
    static constexpr const char* kDefaultState = "Default";

    std::string m_Name;
    engine::Ref<engine::Animator> m_EffectAnimator;
    float m_StartDelayTime = 0;  // not used
    std::string m_StartParam = "Start";
    float m_StopDelayTime = 0;  // not used
    std::string m_StopParam = "Stop";

    void StartEffect();
    void StopEffect();
    void Update();
};
