#include "client/actor/Battle/QuorlBattleEngine.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/ui/UIManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame {

namespace {
engine::GameObject* PersistentRoot(engine::Ref<engine::GameObject>& cache, const char* name) {
    if (engine::GameObject* go = cache.Get()) return go;
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) go = engine::GameObject::Create(name);
    if (!go->parentObject()) engine::Object::DontDestroyOnLoad(go);
    cache = go;
    return go;
}

engine::Ref<engine::GameObject> actorRoot;
engine::Ref<engine::GameObject> skillRoot;
engine::Ref<engine::GameObject> psRoot;
engine::Ref<engine::GameObject> uiRoot;
engine::Ref<engine::GameObject> publicPrefabRoot;
}  // namespace

engine::GameObject* QuorlBattleEngine::GetActorRoot() { return PersistentRoot(actorRoot, "ActorRoot"); }

engine::GameObject* QuorlBattleEngine::GetPSRoot() { return PersistentRoot(psRoot, "ParticleSystemRoot"); }

engine::GameObject* QuorlBattleEngine::GetSkillRoot() { return PersistentRoot(skillRoot, "SkillRoot"); }

engine::GameObject* QuorlBattleEngine::GetUIRoot() {
    if (engine::GameObject* go = uiRoot.Get()) return go;
    engine::GameObject* canvas = UIManager::UICanvasObj();
    if (!canvas && UIManager::GetInst()) canvas = UIManager::UICanvasObj();
    if (!canvas) return nullptr;
    engine::Transform* found = canvas->transform()->Find("UIRoot");
    engine::GameObject* go = found ? found->gameObject() : nullptr;
    if (!go) {
        go = engine::GameObject::CreateWith<engine::RectTransform>("UIRoot");
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->SetParent(canvas->transform(), false);
        rect->SetAnchorMin(engine::Vector2(0, 0));
        rect->SetAnchorMax(engine::Vector2(1, 1));
        rect->SetOffsetMin(engine::Vector2(0, 0));
        rect->SetOffsetMax(engine::Vector2(0, 0));
        rect->SetLocalScale(engine::Vector3::one);
    }
    uiRoot = go;
    return go;
}

engine::GameObject* QuorlBattleEngine::GetPublicPrefabRoot() {
    engine::GameObject* go = publicPrefabRoot.Get();
    if (!go) {
        go = engine::GameObject::Find("PublicPrefabRoot");
        if (!go) {
            go = engine::GameObject::Create("PublicPrefabRoot");
            engine::Object::DontDestroyOnLoad(go);
        }
        publicPrefabRoot = go;
    }
    engine::Scene* scene = go->scene();
    if (!scene || scene->name() != "DontDestroyOnLoad") engine::Log::Error("可以被销毁，这是不被允许的！");
    return go;
}

Resource::PoolCtrl* QuorlBattleEngine::CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow,
                                                    float releaseTime, bool allowPause, engine::GameObject* prefab) {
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
    const engine::Ref<engine::GameObject> effect(go);
    auto* ctrl = go->GetComponent<Resource::PoolCtrl>();
    if (!ctrl) ctrl = go->AddComponent<Resource::PoolCtrl>();
    if (!ctrl) return nullptr;
    const engine::Ref<Resource::PoolCtrl> held(ctrl);
    ctrl->SetReleaseFunc([pool](engine::GameObject* o) { pool->UnSpawn(o); });
    ctrl->Initialize(allowPause);
    for (engine::ParticleSystem* ps : go->GetComponentsInChildren<engine::ParticleSystem>()) {
        const engine::Ref<engine::ParticleSystem> system(ps);
        if (system) system->Play(false);
        if (!effect) return nullptr;
    }
    if (!held) return nullptr;
    if (releaseTime != 0) ctrl->Release(releaseTime);
    return held.Get();
}

Resource::PoolCtrl* QuorlBattleEngine::PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                            float releaseTime) {
    Resource::PoolCtrl* effect = CreateEffect(name, nullptr, false, releaseTime, false, nullptr);
    if (!effect) return nullptr;
    effect->transform()->SetPosition(engine::Vector3(x, y, z));
    return effect;
}

}  // namespace KrelGame
