#include "client/scene/Clock.h"

#include "engine/core/Format.h"
#include "engine/core/Time.h"

void Clock::Awake() {
    m_Style.fontSize = 30;
    m_Style.textColor = engine::Color(0, 1, 1, 1);
}

// The immediate-mode pass runs from the frame callback, as for every other window.
void Clock::Update() { OnGUI(); }

void Clock::OnGUI() { engine::ImmediateGui::Label({m_Position.x, m_Position.y, m_Position.width, m_Position.height},
                                 engine::Format("{0:F}", engine::Time::time()), m_Style); }
