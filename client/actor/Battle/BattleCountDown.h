#pragma once
// A whole-second countdown on the label of its object, on the fixed-step
// (scaled) game time: a paused game stops it.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace KrelGame::Battle {

class BattleCountDown : public engine::Behaviour {
public:
    int32_t m_currentTime = 0;
    int32_t m_countNumber = 0;

    void SetStartTime(int32_t startTime) { m_countNumber = startTime + 1; }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Label> _label;
};

}  // namespace KrelGame::Battle
