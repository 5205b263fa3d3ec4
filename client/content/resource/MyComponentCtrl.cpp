/*
 * Finds or creates named scene objects and remembers them in one function-local static map, so
 * that they can later be destroyed by name or all together. The header's Attach runs FindOrCreate,
 * ensures the component and then calls Register; the two destroy methods read the same map. An
 * object may be gone while its entry remains, so Get is checked before each destroy.
 */
#include "client/content/resource/MyComponentCtrl.h"

namespace KrelGame::Resource {

std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>& MyComponentCtrl::ComponentObjDic() {
    static std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> dic;
    return dic;
}

engine::GameObject* MyComponentCtrl::FindOrCreate(const std::string& name, bool createNew,
                                                  engine::GameObject* parent, bool subObject) {
    if (createNew) {
        if (engine::GameObject* found = engine::GameObject::Find(name)) return found;
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent && subObject) go->transform()->SetParent(parent->transform());
        return go;
    }
    return parent ? parent : engine::GameObject::Create(name);
}

void MyComponentCtrl::Register(const std::string& name, engine::GameObject* go) {
    auto& dic = ComponentObjDic();
    if (!dic.contains(name)) dic.emplace(name, go);
}

void MyComponentCtrl::DestoryObj(const std::string& name) {
    auto& dic = ComponentObjDic();
    auto it = dic.find(name);
    if (it == dic.end()) return;
    if (engine::GameObject* go = it->second.Get()) engine::Destroy(go);
    // Erased even when the object is already gone, so the name can be registered again.
    dic.erase(it);
}

void MyComponentCtrl::DestoryAllObj() {
    auto& dic = ComponentObjDic();
    for (auto& [name, ref] : dic) {
        if (engine::GameObject* go = ref.Get()) engine::Destroy(go);
    }
    dic.clear();
}

}  // namespace KrelGame::Resource
