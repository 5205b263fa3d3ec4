/*
 * StartEffect and StopEffect set animator bools, and Update has to keep running afterwards to
 * lower the stop bool; an empty parameter name skips its part.
 */
#include "client/scene/Effects/AreaEffectConfig.h"

#include "engine/animation/Animator.h"

void AreaEffectConfig::StartEffect() {
    engine::Animator* a = m_EffectAnimator.Get();
    if (a && !m_StartParam.empty()) a->SetBool(m_StartParam, true);
}

void AreaEffectConfig::StopEffect() {
    engine::Animator* a = m_EffectAnimator.Get();
    if (!a) return;
    if (!m_StartParam.empty()) a->SetBool(m_StartParam, false);
    if (!m_StopParam.empty()) a->SetBool(m_StopParam, true);
}

void AreaEffectConfig::Update() {
    engine::Animator* a = m_EffectAnimator.Get();
    // While the animator is still on its way to the default state, the stop bool stays raised.
    if (!a || m_StopParam.empty() || !a->GetBool(m_StopParam)) return;
    if (a->GetCurrentAnimatorStateInfo(0).IsName(kDefaultState)) a->SetBool(m_StopParam, false);
}
