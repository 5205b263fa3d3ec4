#include "client/actor/Battle/QuorlBattleEngine.h"

#include "client/ui/UIManager.h"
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
engine::Ref<engine::GameObject> uiRoot;
engine::Ref<engine::GameObject> publicPrefabRoot;
}  // namespace

engine::GameObject* QuorlBattleEngine::GetActorRoot() { return PersistentRoot(actorRoot, "ActorRoot"); }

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

}  // namespace KrelGame
