/*
 * Counts LeftTime down while enabled and shows it on the label found in Awake; without a label it
 * still counts.
 */
#include "client/ui/BaseWidget/UITimer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Label.h"

void RegisterUITimer() {
    if (engine::ComponentRegistry::Instance().Find("UITimer")) return;
    engine::RegisterComponentFields<UITimer>("UITimer", [](auto& field, auto& c) {
        field("LeftTime", c.LeftTime);
        field("AutoStart", c.AutoStart);
    });
}

void UITimer::Awake() { _text = gameObject()->GetComponent<engine::Label>(); }

void UITimer::Start() {
    if (AutoStart) isEnable = true;
}

void UITimer::Update() {
    // The frame that reaches zero still writes its text; later frames stop here.
    if (!isEnable || !(LeftTime > 0)) return;
    LeftTime = std::max(0.0f, LeftTime - engine::Time::deltaTime());
    if (!_text) return;
    // Both parts round down: 125.7 seconds gives 2 and 5, shown as 02 : 05.
    const int64_t minutes = int64_t(std::floor(LeftTime / 60.0f));
    const int64_t seconds = int64_t(std::floor(std::fmod(LeftTime, 60.0f)));
    _text->SetText(engine::Format("{0:00} : {1:00}", minutes, seconds));
}
