/*
 * Runs up to three tweens on the first child of a text item. PlayUpPosAni starts the bump and
 * chains PlayDownPosAni when it completes, while PlayAlphaAni fades on its own. With the default
 * times and both started together, the bump ends at 0.30 and the fade runs from 0.45 to 0.70.
 */
#include "client/actor/Battle/BattleTextAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace KrelGame::Battle {

// Without an object or a child the references stay empty, and each Play method then returns
// without making a tween.
BattleTextAnimation::BattleTextAnimation(engine::GameObject* go) : _go(go) {
    if (!go || go->transform()->childCount() == 0) return;
    engine::Transform* child = go->transform()->GetChild(0);
    _ani_go = child->gameObject();
    _ani_rect = dynamic_cast<engine::RectTransform*>(child);
    engine::CanvasGroup* group = child->gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) {
        group = child->gameObject()->AddComponent<engine::CanvasGroup>();
        if (group) group->SetAlpha(1);
    }
    _canvasgroup = group;
}

void BattleTextAnimation::PlayUpPosAni() {
    engine::RectTransform* rect = _ani_rect.Get();
    // A finished tween still fills its pointer, so a replay needs StopAllAni first.
    if (_up_tween || !rect) return;
    rect->SetAnchoredPosition({0, 0});
    _up_tween = engine::Tweens::AnchoredMove(rect, uppos, uppos_time);
    // The record may be dropped before the bump ends.
    std::weak_ptr<BattleTextAnimation> weak = weak_from_this();
    _up_tween->OnComplete([weak] {
        if (auto self = weak.lock()) self->PlayDownPosAni();
    });
}

void BattleTextAnimation::PlayDownPosAni() {
    engine::RectTransform* rect = _ani_rect.Get();
    if (_down_tween || !rect) return;
    _down_tween = engine::Tweens::AnchoredMove(rect, downpos, downpos_time);
}

void BattleTextAnimation::PlayAlphaAni() {
    engine::CanvasGroup* group = _canvasgroup.Get();
    if (_alpha_tween || !group) return;
    group->SetAlpha(1);
    _alpha_tween = engine::Tweens::Fade(group, 0, alpha_time);
    _alpha_tween->SetDelay(alpha_delaytime);
}

// Tweens read these times when they are made, so a running one keeps its old values.
void BattleTextAnimation::SetAniTime(float upposTime, float downposTime, float alphaTime, float alphaDelayTime) {
    uppos_time = upposTime;
    downpos_time = downposTime;
    alpha_time = alphaTime;
    alpha_delaytime = alphaDelayTime;
}

void BattleTextAnimation::StopAllAni() {
    // Taken out first: a kill may run code that plays again.
    auto up = std::move(_up_tween);
    auto down = std::move(_down_tween);
    auto alpha = std::move(_alpha_tween);
    _up_tween = _down_tween = _alpha_tween = nullptr;
    if (up) up->Kill();
    if (down) down->Kill();
    if (alpha) alpha->Kill();
}

}  // namespace KrelGame::Battle
