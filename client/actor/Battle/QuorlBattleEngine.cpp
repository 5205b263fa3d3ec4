#include "client/actor/Battle/QuorlBattleEngine.h"

#include "client/ui/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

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
    engine::Transform* found = canvas->transform()->Find("UIRoot");
    engine::GameObject* go = found ? found->gameObject() : nullptr;
    if (!go) {
        go = engine::GameObject::Create("UIRoot");
        go->transform()->SetParent(canvas->transform(), false);
        go->transform()->SetLocalScale(engine::Vector3::one);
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
