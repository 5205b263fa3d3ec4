/*
 * Plays an icon effect in three stages: a hold, a flight along a curve and a flash at the target.
 * PlayEffect starts HoldOnForTime, which after its wait hands over to FlyToTarget; FlyStep then
 * chains one tween per curve point and finally schedules OnHighlightDone. Every play takes a new
 * playId_, and the delayed steps compare it, so leftovers of an earlier play stop by themselves. A
 * disable from outside sets isHideByOthers, which stops them too.
 */
#include "client/ui/BaseWidget/EffectPlayer.h"

#include "client/ui/BaseWidget/DelayTimeRemove.h"
#include "engine/animation/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

void RegisterEffectPlayer() {
    if (engine::ComponentRegistry::Instance().Find("EffectPlayer")) return;
    engine::RegisterComponentFields<EffectPlayer>("EffectPlayer", [](auto& field, auto& c) {
        field("holdEffect", c.holdEffect);
        field("moveEffect", c.moveEffect);
        field("highlightEffect", c.highlightEffect);
        field("intervalTrans", c.intervalTrans);
        field("toTrans", c.toTrans);
        field("highlightTime", c.highlightTime);
    });
}

namespace {
void SetActiveIf(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}
}  // namespace

// originPos has to be read first, since the curve starts there. The curve is computed here once,
// so moving the target later does not bend it.
void EffectPlayer::Awake() {
    originPos = transform()->position();
    InitPoints();
    SetAllDisable();
}

// Three points make this a quadratic curve: t = 0.5 weighs them 0.25, 0.5 and 0.25.
engine::Vector3 EffectPlayer::CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                       engine::Vector3 p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

void EffectPlayer::InitPoints() {
    points.clear();
    // Without a control or a target the curve degenerates towards the icon itself.
    const engine::Vector3 p0 = originPos;
    const engine::Vector3 p1 = intervalTrans ? intervalTrans->position() : p0;
    const engine::Vector3 p2 = toTrans ? toTrans->position() : p1;
    points.reserve(kPointCount);
    // Starts at 1 because the icon already stands at t = 0; the last point has t = 1 and is
    // exactly the target.
    for (int i = 1; i <= kPointCount; ++i) points.push_back(CalculateCubicBezierPoint(float(i) / kPointCount, p0, p1, p2));
}

void EffectPlayer::DisableHoldEffect() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>(); animator && animator->enabled())
        animator->SetEnabled(false);
    SetActiveIf(holdEffect, false);
}

void EffectPlayer::SetAllDisable() {
    if (holdEffect && holdEffect->activeSelf()) DisableHoldEffect();
    SetActiveIf(moveEffect, false);
    SetActiveIf(highlightEffect, false);
}

// The destination is ignored; the flight follows the points from Awake. The object is activated
// before the coroutine starts, as a finished play leaves it inactive.
void EffectPlayer::PlayEffect(engine::Vector3 /*destination*/, float playTime, float delayTime, float highlight) {
    highlightTime = highlight;
    isHideByOthers = false;
    SetAllDisable();
    const uint32_t play = ++playId_;
    gameObject()->SetActive(true);
    StartCoroutine(HoldOnForTime(playTime, delayTime, play));
}

engine::Routine EffectPlayer::HoldOnForTime(float playTime, float delayTime, uint32_t play) {
    isPlayFinish = false;
    engine::Transform* iconTrans = transform()->Find("Image_Icon");
    engine::Ref<engine::GameObject> icon(iconTrans ? iconTrans->gameObject() : nullptr);
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(true);
    SetActiveIf(holdEffect, true);
    SetActiveIf(icon, true);
    co_await engine::WaitForSeconds{delayTime};
    // During the wait the object may have been hidden or played again; in both cases this run must
    // not touch the effects any more.
    if (isHideByOthers || play != playId_) co_return;
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(false);
    SetActiveIf(holdEffect, false);
    SetActiveIf(icon, false);
    SetActiveIf(moveEffect, true);
    FlyToTarget(playTime, play);
}

void EffectPlayer::FlyToTarget(float playTime, uint32_t play) {
    // Every step gets the same time, 0.1 s for a playTime of 1 and ten points, so the speed varies
    // with the spacing. Without points FlyStep goes straight to the flash.
    const float stepTime = points.empty() ? playTime : playTime / float(points.size());
    FlyStep(0, stepTime, play);
}

void EffectPlayer::FlyStep(size_t index, float stepTime, uint32_t play) {
    if (index >= points.size()) {
        // At the target: the trail goes, the flash shows for its time.
        SetActiveIf(moveEffect, false);
        SetActiveIf(highlightEffect, true);
        DelayTimeRemove* delay = highlightEffect ? highlightEffect->GetComponent<DelayTimeRemove>() : nullptr;
        // With no timer to end the flash, the play finishes at once.
        if (!delay) {
            OnHighlightDone(play);
            return;
        }
        // The timer belongs to another object and may outlast this one, so it holds a reference
        // that can be tested.
        engine::Ref<EffectPlayer> self(this);
        delay->SetDelayCallBack(highlightTime, [self, play] {
            if (self) self->OnHighlightDone(play);
        });
        return;
    }
    engine::Ref<EffectPlayer> self(this);
    engine::Tweens::Move(transform(), points[index], stepTime)
        ->SetEase(engine::Ease::Linear)
        .OnComplete([self, index, stepTime, play] {
            if (!self || play != self->playId_) return;
            // The running tween may have moved the icon again after OnDisable put it back.
            if (self->isHideByOthers) {
                self->BackToOrigin();
                return;
            }
            self->FlyStep(index + 1, stepTime, play);
        });
}

void EffectPlayer::OnHighlightDone(uint32_t play) {
    if (play != playId_ || isHideByOthers) return;
    SetActiveIf(highlightEffect, false);
    // Must precede the deactivation, which leads to OnDisable; that would otherwise take this
    // normal end for an interruption. The icon moves back only once hidden, so the jump is not
    // seen.
    isPlayFinish = true;
    gameObject()->SetActive(false);
    transform()->SetPosition(originPos);
}

void EffectPlayer::BackToOrigin() {
    // An icon made at the world origin stays where it was left.
    if (originPos.sqrMagnitude() < 1e-10f) return;
    transform()->SetPosition(originPos);
}

void EffectPlayer::OnDisable() {
    if (isPlayFinish) return;
    isHideByOthers = true;
    SetAllDisable();
    // Still active itself means that something else, such as a parent, caused the disable.
    // Switching it off keeps a half-played icon from returning with the parent.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
    BackToOrigin();
}
