#pragma once
// Find-or-create of named singleton scene objects carrying one component
// each, remembered by name (the first object registered under a name stays).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace KrelGame::Resource {

class MyComponentCtrl : public engine::Behaviour {
public:
    // With createNew: the object of that name anywhere in the loaded scenes,
    // else a new one (under `parent` when given and `subObject`). Without it:
    // `parent` itself, else a new object of that name.
    template <class T>
    static T* Attach(const std::string& name, bool createNew, engine::GameObject* parent = nullptr,
                     bool subObject = true, bool keepAcrossScenes = false) {
        engine::GameObject* go = FindOrCreate(name, createNew, parent, subObject);
        T* component = go->GetComponent<T>();
        if (!component) component = go->AddComponent<T>();
        if (keepAcrossScenes) engine::DontDestroyOnLoad(go);
        Register(name, go);
        return component;
    }
    static void DestoryObj(const std::string& name);
    static void DestoryAllObj();

private:
    static engine::GameObject* FindOrCreate(const std::string& name, bool createNew, engine::GameObject* parent,
                                            bool subObject);
    static void Register(const std::string& name, engine::GameObject* go);
    static std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>& ComponentObjDic();
};

}  // namespace KrelGame::Resource
