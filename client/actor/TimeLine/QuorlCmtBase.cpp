/*
 * Ties a command to the actors of one run and gives it effect pools of its own and a way to freeze
 * effects. Init drops what the previous run left behind. Trail lengths saved by a pause wait in
 * m_kPauseTrailMap for the resume that puts them back.
 */
#include "client/actor/TimeLine/QuorlCmtBase.h"

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Renderers.h"

namespace KrelGame {

// The run state is cleared before the owner is checked, so a failed start leaves both actors null
// instead of those of the previous run. A missing target is no error: m_kTarget stays null.
void QuorlCmtBase::Init(QuorlCmtTimeLineCtrl* kTimeLineCtrl) {
    m_bIsStart = false;
    m_bIsPause = false;
    m_kPauseTrailMap.clear();
    m_kActor = nullptr;
    m_kTarget = nullptr;
    m_kTimeLineCtrl = kTimeLineCtrl;
    engine::GameObject* owner = kTimeLineCtrl ? kTimeLineCtrl->OwnerActor.Get() : nullptr;
    if (!owner) {
        engine::Log::Error("[QuorlCmtAnimation.Play]no OwnerActor on QuorlCmtTimeLineCtrl");
        return;
    }
    m_kActor = owner->GetComponent<QuorlActorCtrl>();
    if (!m_kActor) {
        engine::Log::Error("[QuorlCmtAnimation.Play]no QuorlActorCtrl on OwnerActor");
        return;
    }
    if (engine::GameObject* target = kTimeLineCtrl->TargetActor.Get()) m_kTarget = target->GetComponent<QuorlActorCtrl>();
}

Resource::GameObjectPool* QuorlCmtBase::CreatePoolByPrefab(const std::string& sPrefabName, int32_t kRootType,
                                                           engine::GameObject* kGo) {
    Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule();
    if (!pools) pools = Resource::ResourceModule::EnsurePoolModule();
    if (!pools) return nullptr;
    engine::GameObject* parent =
        kRootType != 0 ? QuorlBattleEngine::GetSkillRoot() : QuorlBattleEngine::GetActorRoot();
    // The instance id keeps two commands with the same prefab apart: fx on instance 42 gets the
    // pool fx42.
    return pools->CreatePool(sPrefabName + std::to_string(GetInstanceID()), kGo, 1, false, parent, 10);
}

void QuorlCmtBase::ClearPrefabPool(Resource::GameObjectPool* pool) {
    if (!pool) return;
    if (Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule()) {
        // The name is held in a local because Clear destroys the pool it came from.
        const std::string name = pool->Name();
        pools->Clear(true, name);
    }
}

void QuorlCmtBase::PasuseEffect(engine::GameObject* EffectObj, bool bIsPause) {
    if (!EffectObj) return;
    const float speed = bIsPause ? 0.0f : 1.0f;
    for (engine::Animation* anim : EffectObj->GetComponentsInChildren<engine::Animation>()) {
        for (size_t i = 0; i < size_t(anim->GetClipCount()); ++i)
            if (engine::AnimationState* state = anim->GetStateAt(i)) state->SetSpeed(speed);
    }
    for (engine::Animator* animator : EffectObj->GetComponentsInChildren<engine::Animator>()) animator->SetSpeed(speed);
    for (engine::ParticleSystem* ps : EffectObj->GetComponentsInChildren<engine::ParticleSystem>())
        ps->main().simulationSpeed = speed;
    for (engine::TrailRenderer* trail : EffectObj->GetComponentsInChildren<engine::TrailRenderer>()) {
        if (bIsPause) {
            // A second pause keeps the length saved by the first: the held length is not the trail's own.
            m_kPauseTrailMap.emplace(trail->GetInstanceID(), trail->time());
            // Trail points expire with time, so a very long time keeps them in place: a trail of
            // 0.5 has 0.5 saved, runs at 1000000 and gets 0.5 back on resume.
            trail->SetTime(1000000.0f);
        } else {
            auto it = m_kPauseTrailMap.find(trail->GetInstanceID());
            // A trail that was absent at the pause has no saved length and keeps its own.
            if (it != m_kPauseTrailMap.end()) trail->SetTime(it->second);
        }
    }
    // Since emplace never overwrites, entries left here would make the next pause keep outdated
    // lengths.
    if (!bIsPause) m_kPauseTrailMap.clear();
}

}  // namespace KrelGame
