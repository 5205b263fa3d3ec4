/*
 * Gives battle code its shared scene roots, cameras, effects and timelines. Roots and cameras are
 * looked up on first use and cached in references. CreateEffect and PlayTimeLine follow one path:
 * get a pool by name, spawn an object, give its controller a function that returns it to that
 * pool, then initialize it. Pause and stop requests go out as events to whoever listens. The touch
 * and battle camera switches, like CameraLookAtActor, work from cached cameras, so
 * GetBattleCameraRoot has to run before them.
 */
#include "client/actor/Battle/QuorlBattleEngine.h"

#include <array>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/scene/Camera/BattleCamera.h"
#include "client/scene/Camera/TouchCamera.h"
#include "client/ui/UIManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame {

namespace {
// Tries the cached reference, then an object of that name in the scene, and creates one only when
// both fail. The persist flag applies just to an object created here; a found one stays in the
// scene it was in.
engine::GameObject* PersistentRoot(engine::Ref<engine::GameObject>& cache, const std::string& name, bool persist) {
    if (engine::GameObject* go = cache.Get()) return go;
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) {
        go = engine::GameObject::Create(name);
        if (persist) engine::Object::DontDestroyOnLoad(go);
    }
    cache = go;
    return go;
}

// Creates the pool module when there is none yet. CreateEffect does not go through here: it takes
// the module as it is and fails with a log when it is missing.
Resource::PoolModule* Pools() {
    Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule();
    return pools ? pools : Resource::ResourceModule::EnsurePoolModule();
}

// Gives the object back to `pool` while the pool module still holds that pool: a cleared pool is gone.
Resource::PoolCtrl::ReleaseFunc ReturnTo(Resource::GameObjectPool* pool) {
    // The name is copied now, while the pool is alive, because the pointer may dangle by the time
    // the function runs. The pointer is only compared until the look-up by name proves that the
    // module still holds this very pool. If the pool was cleared, nothing happens to the object
    // here.
    return [pool, name = pool->Name()](engine::GameObject* o) {
        Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule();
        if (pools && pools->GetPoolByName(name) == pool) pool->UnSpawn(o);
    };
}

// Indexed by the position id of CameraLookAtPos. Ids 0 and 4 have no node, and their null entries
// are handled like an id out of range.
constexpr std::array<const char*, 11> kCameraNodes = {nullptr,
                                                      "Node1_EnemyFront",
                                                      "Node2_Default",
                                                      "Node3_SelfRangeAttack",
                                                      nullptr,
                                                      "Node5_BattleTactics",
                                                      "Node6_SelfPos1",
                                                      "Node7_SelfPos2",
                                                      "Node8_selfPos3",
                                                      "Node9_Capture_01",
                                                      "Node10_SelfSkillTarget"};
}  // namespace

engine::GameObject* QuorlBattleEngine::GetActorRoot() { return PersistentRoot(m_kRoot, "ActorRoot", true); }

engine::GameObject* QuorlBattleEngine::GetPSRoot() { return PersistentRoot(m_kPsRoot, "ParticleSystemRoot", true); }

engine::GameObject* QuorlBattleEngine::GetSkillRoot() { return PersistentRoot(m_kSkillRoot, "SkillRoot", true); }

engine::GameObject* QuorlBattleEngine::GetUIRoot() {
    if (engine::GameObject* go = m_kUIRoot.Get()) return go;
    engine::GameObject* canvas = UIManager::UICanvasObj();
    // The second read matters when the canvas only comes into being through GetInst.
    if (!canvas && UIManager::GetInst()) canvas = UIManager::UICanvasObj();
    if (!canvas) return nullptr;
    // An existing UIRoot child is reused, so a lost cache does not add a second one.
    engine::Transform* found = canvas->transform()->Find("UIRoot");
    engine::GameObject* go = found ? found->gameObject() : nullptr;
    if (!go) {
        // Creating the object with a RectTransform is what makes the static_cast on the next line
        // valid.
        go = engine::GameObject::CreateWith<engine::RectTransform>("UIRoot");
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->SetParent(canvas->transform(), false);
        // Anchors at opposite corners with zero offsets stretch the root over the whole canvas,
        // whatever its size.
        rect->SetAnchorMin(engine::Vector2(0, 0));
        rect->SetAnchorMax(engine::Vector2(1, 1));
        rect->SetOffsetMin(engine::Vector2(0, 0));
        rect->SetOffsetMax(engine::Vector2(0, 0));
        rect->SetLocalScale(engine::Vector3::one);
    }
    m_kUIRoot = go;
    return go;
}

engine::GameObject* QuorlBattleEngine::GetPublicPrefabRoot() {
    // The cached object wins over the name, so changing PublicPrefabRootName has no effect while
    // the earlier root is still referenced. Outside play mode the root is not made persistent.
    engine::GameObject* go = PersistentRoot(m_kPublicPrefabRoot, PublicPrefabRootName, engine::Application::isPlaying());
    if (engine::Application::isPlaying()) {
        engine::Scene* scene = go->scene();
        // This can fire for a root that was found in the scene instead of created here. The error
        // is only logged, and the root is still returned.
        if (!scene || scene->name() != "DontDestroyOnLoad")
            engine::Log::Error(go->name() + "可以被销毁，这是不被允许的！", go);
    }
    return go;
}

void QuorlBattleEngine::FillCameraCache() {
    // The battle camera alone marks the cache as filled. A missing node or BattleCamera leaves it
    // empty, so the next call searches and logs again.
    if (m_kBattleCamera) return;
    engine::GameObject* node = engine::GameObject::Find("BattleCamera/CameraNode/Camera/RealCamera");
    if (!node) {
        engine::Log::Error("[GetBattleCamera]no BattleCamera/CameraNode/Camera node in this scene");
        return;
    }
    auto* battle = node->GetComponent<BattleCamera>();
    if (!battle) {
        engine::Log::Error("[GetBattleCamera]no BattleCamera component on camera node");
        return;
    }
    m_kBattleCamera = battle;
    auto* touch = node->GetComponent<TouchCamera>();
    if (!touch) {
        engine::Log::Error("[GetBattleCamera]no TouchCamera component on camera node");
        return;
    }
    m_kTouchCamera = touch;
}

engine::GameObject* QuorlBattleEngine::GetBattleCameraRoot() {
    engine::GameObject* root = m_kBattleCameraRoot.Get();
    if (!root) {
        root = engine::GameObject::Find("BattleCamera");
        if (!root) {
            engine::Log::Error("[GetBattleCameraRoot]no BattleCamera node in this scene");
            return nullptr;
        }
        m_kBattleCameraRoot = root;
    }
    // Runs even when the root was cached, so the cameras get another try on every call.
    FillCameraCache();
    return root;
}

void QuorlBattleEngine::ActiveTouchCamera(bool bIsActive) {
    // Does nothing while no touch camera is cached; no look-up is made here.
    if (TouchCamera* touch = m_kTouchCamera.Get()) touch->Active(bIsActive);
}

void QuorlBattleEngine::ActiveBattleCamera(bool bIsActive) {
    if (BattleCamera* battle = m_kBattleCamera.Get()) battle->SetEnabled(bIsActive);
}

void QuorlBattleEngine::CameraLookAtPos(int32_t iPosID, bool bImmediate, bool bIsHuge) {
    // Called for its side effect too: it fills m_kBattleCamera, which the last line of this method
    // reads.
    engine::GameObject* root = GetBattleCameraRoot();
    if (!root) return;
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    const char* node = iPosID >= 0 && size_t(iPosID) < kCameraNodes.size() ? kCameraNodes[size_t(iPosID)] : nullptr;
    if (!node) {
        engine::Log::Error("[CameraLookAtPos]pos is out of range" + std::to_string(iPosID));
        return;
    }
    std::string name = node;
    // Id 2 with bIsHuge looks for the child Node2_Default_Huge, so each huge view needs a node of
    // its own under the root.
    if (bIsHuge) name += "_Huge";
    engine::Transform* target = root->transform()->Find(name);
    if (!target) {
        engine::Log::Error("[GetBattleCamera]no target pos:" + std::to_string(iPosID));
        return;
    }
    if (BattleCamera* battle = m_kBattleCamera.Get()) battle->CameraLook(target, false, bImmediate);
}

void QuorlBattleEngine::CameraLookAtActor(QuorlActorCtrl* kActor, bool bIsEvolution) {
    BattleCamera* battle = m_kBattleCamera.Get();
    // A disabled battle camera ignores the request, whereas CameraLookAtPos does not check for
    // that.
    if (!battle || !battle->enabled() || !kActor) return;
    battle->CameraLook(kActor->transform(), bIsEvolution, false);
}

Resource::PoolCtrl* QuorlBattleEngine::CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow,
                                                    float releaseTime, bool allowPause, engine::GameObject* prefab) {
    // The node becomes the pool's parent only when the effect should follow it. Otherwise the
    // parent is the particle root, and the node just supplies the spawn position.
    engine::GameObject* parent = follow && posNode ? posNode : GetPSRoot();
    Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule();
    Resource::GameObjectPool* pool = pools ? pools->CreatePool(name, prefab, 1, false, parent, 10) : nullptr;
    if (!pool) {
        engine::Log::Error("CreateEffect:kPool == null");
        return nullptr;
    }
    engine::GameObject* at = posNode ? posNode : GetPSRoot();
    engine::GameObject* go = pool->Spawn(at->transform()->position(), engine::Quaternion(0, 0, 0, 0));
    if (!go) {
        engine::Log::Error("Create ParticleSystem Spawn failed:" + name);
        return nullptr;
    }
    // Initializing and playing can run code that destroys the object, so it is tracked through
    // references and not through the raw pointers.
    const engine::Ref<engine::GameObject> effect(go);
    auto* ctrl = go->GetComponent<Resource::PoolCtrl>();
    // A prefab without a controller gets a plain PoolCtrl, as the release function and the timed
    // release both need one.
    if (!ctrl) ctrl = go->AddComponent<Resource::PoolCtrl>();
    if (!ctrl) return nullptr;
    const engine::Ref<Resource::PoolCtrl> held(ctrl);
    // Set before Initialize and Release, so the way back to the pool is known before either runs.
    ctrl->SetReleaseFunc(ReturnTo(pool));
    ctrl->Initialize(allowPause);
    for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>()) {
        const engine::Ref<engine::ParticleSystem> system(ps);
        if (system) system->Play(false);
        // Once the object is gone, the rest of the list must not be touched.
        if (!effect) return nullptr;
    }
    if (!held) return nullptr;
    // Zero means no timed release: the effect stays out until something else releases it.
    if (releaseTime != 0) ctrl->Release(releaseTime);
    return held.Get();
}

Resource::PoolCtrl* QuorlBattleEngine::PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                            float releaseTime) {
    Resource::PoolCtrl* effect = CreateEffect(name, nullptr, false, releaseTime, false, nullptr);
    if (!effect) return nullptr;
    // The effect is spawned at the particle root first and moved to the given world position
    // afterwards, when its particle systems have already been started.
    effect->transform()->SetPosition(engine::Vector3(x, y, z));
    return effect;
}

QuorlCmtTimeLineCtrl* QuorlBattleEngine::PlayTimeLine(const std::string& sName, engine::GameObject* kOwner,
                                                      engine::GameObject* kTarget, PlayTimeLineMode ePlayMode,
                                                      bool bPlayFromLoopStart, CameraAnimMode eCameraAnimMode) {
    engine::GameObject* root = GetSkillRoot();
    Resource::PoolModule* pools = Pools();
    Resource::GameObjectPool* pool = pools ? pools->CreatePool(sName, nullptr, 1, false, root, 10) : nullptr;
    if (!pool) {
        engine::Log::Error("[PlayTimeLine]PlayTimeLine:kPool == null");
        return nullptr;
    }
    engine::GameObject* go = pool->Spawn(root->transform()->position(), engine::Quaternion(0, 0, 0, 0));
    if (!go) {
        engine::Log::Error("[PlayTimeLine]Create TimeLine Spawn failed:" + sName);
        return nullptr;
    }
    // Unlike in CreateEffect, the controller is not added when missing; the prefab has to carry
    // it.
    auto* timeline = go->GetComponent<QuorlCmtTimeLineCtrl>();
    if (!timeline) {
        engine::Log::Error("[PlayTimeLine]no QuorlCmtTimeLineCtrl:" + sName);
        return nullptr;
    }
    const engine::Ref<QuorlCmtTimeLineCtrl> held(timeline);
    timeline->SetReleaseFunc(ReturnTo(pool));
    timeline->Initialize(kOwner, kTarget, ePlayMode, bPlayFromLoopStart, eCameraAnimMode);
    // Yields null if Initialize led to the timeline being destroyed, so callers must check the
    // result.
    return held.Get();
}

void QuorlBattleEngine::Pause(bool bIsPause) {
    if (!OnPause.Empty()) OnPause.Raise(bIsPause);
}

void QuorlBattleEngine::StopAllTimeLine() {
    if (!OnStop.Empty()) OnStop.Raise();
}

void QuorlBattleEngine::Clear() {
    // Listeners are told to stop while the pools still exist; after the clear, the functions from
    // ReturnTo no longer find their pool.
    StopAllTimeLine();
    if (Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule()) pools->Clear(true);
}

void QuorlBattleEngine::Release() {
    // Same order as in Clear, but the pool module itself is released afterwards.
    StopAllTimeLine();
    if (Resource::PoolModule* pools = Resource::ResourceModule::GetPoolModule()) pools->Release();
}

void QuorlBattleEngine::SetOverrideScene(engine::GameObject* sceneModel) {
    // Hides the model set before. The new one is only remembered, not activated here.
    if (engine::GameObject* current = _overrideScene.Get()) current->SetActive(false);
    _overrideScene = sceneModel;
}

void QuorlBattleEngine::ResetOverrideScene(engine::GameObject* sceneModel) {
    // Only the current model can reset the override, so a late call for an older model does not
    // drop a newer one.
    if (_overrideScene.Get() == sceneModel) _overrideScene = nullptr;
}

// Drops the cached references and the event listeners and restores the default root name. The
// objects themselves are not destroyed, so the next look-up by name can find them again.
void QuorlBattleEngine::ResetForTests() {
    m_kRoot = nullptr;
    OnPause.Clear();
    OnStop.Clear();
    m_kPublicPrefabRoot = nullptr;
    PublicPrefabRootName = "PublicPrefabRoot";
    _overrideScene = nullptr;
    m_kBattleCameraRoot = nullptr;
    m_kBattleCamera = nullptr;
    m_kTouchCamera = nullptr;
    m_kUIRoot = nullptr;
    m_kPsRoot = nullptr;
    m_kSkillRoot = nullptr;
}

}  // namespace KrelGame
