/*
 * Counts m_countNumber down as the rounded-up fixed time grows, and writes it to the label until
 * it drops below zero.
 */
#include "client/actor/Battle/BattleCountDown.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace KrelGame::Battle {

void BattleCountDown::Awake() { _label = gameObject()->GetComponent<engine::Label>(); }

void BattleCountDown::Update() {
    const double seconds = std::ceil(double(engine::Time::fixedTime()));
    // The clamp comes before the cast, as converting an out-of-range double is undefined.
    const int32_t now = seconds >= 2147483647.0 ? INT32_MAX : int32_t(seconds);
    if (m_currentTime < now) --m_countNumber;
    m_currentTime = now;
    if (m_countNumber >= 0)
        if (engine::Label* label = _label.Get()) label->SetText(std::to_string(m_countNumber));
}

}  // namespace KrelGame::Battle
